#!/usr/bin/perl
# Every example the documents show is true. In README.md, every Markdown
# document of doc/ and every manual page doc/*.1, a marker names a block:
#   <!-- test: NAME -->     commands, run here with the programs of this build
#   <!-- output: NAME -->   what those commands print
#   <!-- excerpt: NAME -->  lines each of which is a line of test NAME
#   <!-- file: PATH -->     the file PATH of the source tree, without its CRs
# In Markdown the marker stands on the line before a fenced block; in a
# manual page the block is the lines between '.\" begin KIND: NAME' and
# '.\" end KIND: NAME', without .EX and .EE, its roff escapes taken back.
#   perl docs_test.pl SOURCE_DIR BUILD_DIR_OF_THE_PROGRAMS
use strict;
use warnings;
use File::Temp qw(tempdir);

my ($source, $programs) = @ARGV;
die "usage: docs_test.pl SOURCE_DIR PROGRAMS_DIR\n" unless defined $programs;
my $work = tempdir('horax-docs.XXXXXX', TMPDIR => 1, CLEANUP => 1);
my @faults;
sub Fail { push @faults, join('', @_) }

sub ReadFile {
  my ($path) = @_;
  open my $in, '<:raw', $path or return undef;
  local $/;
  my $text = <$in>;
  close $in;
  return $text;
}

# Every block of every document: [kind, name, text, where].
my @blocks;
my @documents = ('README.md', map { s{^\Q$source\E/}{}r }
                 sort(glob("$source/doc/*.md")), sort(glob("$source/doc/*.1")));

sub MarkdownBlocks {
  my ($document, $text) = @_;
  my @lines = split /\n/, $text, -1;
  my $fenced = 0;
  for (my $i = 0; $i < @lines; ++$i) {
    if ($lines[$i] =~ /^```/) { $fenced = !$fenced; next; }
    next if $fenced;
    next unless $lines[$i] =~ /^<!-- ([a-z]+): (\S+) -->$/;
    my ($kind, $name) = ($1, $2);
    my $where = "$document:" . ($i + 1);
    if ($i + 1 >= @lines || $lines[$i + 1] !~ /^```/) {
      Fail("$where: no fenced block follows the marker '$kind: $name'");
      next;
    }
    my $j = $i + 2;
    my @body;
    while ($j < @lines && $lines[$j] !~ /^```/) { push @body, $lines[$j++]; }
    if ($j >= @lines) {
      Fail("$where: the block of '$kind: $name' never ends");
      last;
    }
    push @blocks, [$kind, $name, join('', map { "$_\n" } @body), $where];
    $i = $j;
  }
}

sub RoffBlocks {
  my ($document, $text) = @_;
  my @lines = split /\n/, $text, -1;
  for (my $i = 0; $i < @lines; ++$i) {
    if ($lines[$i] =~ /^\.\\" end ([a-z]+): (\S+)$/) {
      Fail("$document:" . ($i + 1) . ": an end without its begin: $1: $2");
      next;
    }
    next unless $lines[$i] =~ /^\.\\" begin ([a-z]+): (\S+)$/;
    my ($kind, $name) = ($1, $2);
    my $where = "$document:" . ($i + 1);
    my $end = ".\\\" end $kind: $name";
    my $j = $i + 1;
    my @body;
    while ($j < @lines && $lines[$j] ne $end) {
      my $line = $lines[$j++];
      next if $line eq '.EX' || $line eq '.EE';
      if ($line =~ /^[.']/) {
        Fail("$where: a request in the block of '$kind: $name': $line");
        next;
      }
      $line =~ s/\\&//g;
      $line =~ s/\\-/-/g;
      $line =~ s/\\e/\\/g;
      push @body, $line;
    }
    if ($j >= @lines) {
      Fail("$where: '$kind: $name' has no '$end'");
      last;
    }
    push @blocks, [$kind, $name, join('', map { "$_\n" } @body), $where];
    $i = $j;
  }
}

for my $document (@documents) {
  my $text = ReadFile("$source/$document");
  if (!defined $text) {
    Fail("$document cannot be read");
    next;
  }
  if ($document =~ /\.md$/) {
    MarkdownBlocks($document, $text);
  } else {
    RoffBlocks($document, $text);
  }
}

my %kinds = map { $_ => 1 } qw(test output excerpt file);
my (%tests, %outputs, @excerpts, @files);
for my $block (@blocks) {
  my ($kind, $name, $text, $where) = @$block;
  if (!$kinds{$kind}) {
    Fail("$where: unknown marker '$kind: $name'");
  } elsif ($kind eq 'test') {
    if ($tests{$name}) {
      Fail("$where: test $name is defined already at $tests{$name}[1]");
    } else {
      $tests{$name} = [$text, $where];
    }
  } elsif ($kind eq 'output') {
    push @{$outputs{$name}}, [$text, $where];
  } elsif ($kind eq 'excerpt') {
    push @excerpts, $block;
  } else {
    push @files, $block;
  }
}
Fail("the documents hold no commands to try") unless %tests;

# The files the documents show, as they are. The example node keeps its
# CR LF line ends: without them HORAX reads each file as one line.
for my $block (@files) {
  my (undef, $path, $text, $where) = @$block;
  my $file = ReadFile("$source/$path");
  if (!defined $file) {
    Fail("$where: shows $path, which is not there");
    next;
  }
  (my $plain = $file) =~ s/\r//g;
  Fail("$where: shows another $path") unless $plain eq $text;
}
for my $path (glob("$source/examples/node/*")) {
  my $file = ReadFile($path) // '';
  (my $name = $path) =~ s{^\Q$source\E/}{};
  Fail("$name lost its CR LF line ends") if $file =~ /(?<!\r)\n/ || $file eq '';
}

# Where a text differs from the expected one: its first differing line.
sub FirstDifference {
  my ($expected, $got) = @_;
  my @e = split /\n/, $expected, -1;
  my @g = split /\n/, $got, -1;
  for my $i (0 .. ($#e > $#g ? $#e : $#g)) {
    my $want = $e[$i] // '(nothing)';
    my $have = $g[$i] // '(nothing)';
    return "line " . ($i + 1) . ": expected '$want', got '$have'"
        if $want ne $have;
  }
  return 'no difference';
}

# The commands of each test, with this build's programs on the PATH, in a
# temporary directory of their own, bounded in time.
my %scripts;
for my $name (sort keys %tests) {
  my ($text, $where) = @{$tests{$name}};
  my $script = $text;
  if ($script !~ s{\APATH=\$PWD/build:\$PATH\n}{PATH=$programs:\$PATH\n}) {
    Fail("$where: test $name does not begin with PATH=\$PWD/build:\$PATH");
    next;
  }
  $scripts{$name} = $script;
  my $file = "$work/$name.sh";
  open my $out, '>', $file or die "$file: $!\n";
  print $out $script;
  close $out;
  my $tmp = tempdir("$name.XXXXXX", DIR => $work);
  my $got = `cd '$source' && NO_COLOR=1 TMPDIR='$tmp' timeout -k 5 120 sh -e '$file' 2>&1`;
  my $status = $? >> 8;
  if ($status != 0) {
    Fail("$where: the commands of $name ended with $status:\n$got");
    next;
  }
  my @shown = @{$outputs{$name} // [['', "$where (no output block)"]]};
  for my $output (@shown) {
    my ($expected, $at) = @$output;
    next if $got eq $expected;
    Fail("$at: $name prints something else: ", FirstDifference($expected, $got));
  }
}
for my $name (sort keys %outputs) {
  next if $tests{$name};
  Fail("$_->[1]: the output of $name, a test no document defines")
      for @{$outputs{$name}};
}

# An excerpt shows lines of a test's commands, each as the test runs it.
for my $block (@excerpts) {
  my (undef, $name, $text, $where) = @$block;
  if (!defined $scripts{$name}) {
    Fail("$where: an excerpt of $name, a test no document defines");
    next;
  }
  my %line = map { $_ => 1 } split /\n/, $tests{$name}[0];
  for my $shown (split /\n/, $text) {
    Fail("$where: '$shown' is no line of the commands of $name")
        unless $line{$shown};
  }
}

printf "docs: %d documents, %d tests, %d outputs, %d excerpts, %d files\n",
    scalar @documents, scalar keys %tests,
    scalar(map { @$_ } values %outputs), scalar @excerpts, scalar @files;
if (@faults) {
  print "FAIL: $_\n" for @faults;
  print "docs: 0 passed, 1 failed\n";
  exit 1;
}
print "docs: 1 passed, 0 failed\n";
exit 0;
