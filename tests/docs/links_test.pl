#!/usr/bin/perl
# Every relative link of the Markdown documents (README.md and doc/*.md)
# leads somewhere: to a file or directory that exists and, with a #anchor,
# to a heading of that Markdown document, named as GitHub names headings.
# Links with a scheme (https:, mailto:) are not followed.
#   perl links_test.pl SOURCE_DIR
use strict;
use warnings;
use utf8;
use File::Basename qw(dirname);
use Cwd qw(abs_path);

my $top = shift or die "usage: links_test.pl SOURCE_DIR\n";
my @faults;

sub ReadDocument {
  my ($path) = @_;
  open my $in, '<:encoding(UTF-8)', $path or return undef;
  local $/;
  my $text = <$in>;
  close $in;
  $text =~ s/\r//g;
  return $text;
}

# The lines of a document outside its fenced blocks, with their numbers.
sub ProseLines {
  my ($text) = @_;
  my @lines;
  my $fenced = 0;
  my $number = 0;
  for my $line (split /\n/, $text) {
    ++$number;
    if ($line =~ /^\s*(```|~~~)/) { $fenced = !$fenced; next; }
    push @lines, [$number, $line] unless $fenced;
  }
  return @lines;
}

# GitHub's name of a heading: its text as shown, in lower case, without
# anything but letters, digits, blanks, "-" and "_", each blank a "-"; a
# name that came before gets "-1", "-2", ... appended.
sub Anchors {
  my ($text) = @_;
  my (%anchors, %seen);
  for my $entry (ProseLines($text)) {
    my $line = $entry->[1];
    next unless $line =~ /^#{1,6}\s+(.*?)\s*#*\s*$/;
    my $title = $1;
    $title =~ s/!?\[([^\]]*)\]\([^)]*\)/$1/g;  # a link shows its text
    $title =~ s/<[^>]*>//g;                     # HTML tags show nothing
    $title =~ s/[`*]//g;                        # nor do code and emphasis marks
    my $anchor = lc $title;
    $anchor =~ s/[^\p{L}\p{N}\p{M} _-]//g;
    $anchor =~ s/ /-/g;
    my $name = $anchor;
    $name = "$anchor-" . $seen{$anchor} if $seen{$anchor};
    ++$seen{$anchor};
    $anchors{$name} = 1;
  }
  while ($text =~ /<a\s+(?:name|id)="([^"]+)"/g) { $anchors{$1} = 1; }
  return \%anchors;
}

my @documents = ("$top/README.md", sort glob("$top/doc/*.md"));
my %anchors_of;
my $links = 0;
for my $document (@documents) {
  my $text = ReadDocument($document);
  (my $name = $document) =~ s{^\Q$top\E/}{};
  if (!defined $text) {
    push @faults, "$name cannot be read";
    next;
  }
  for my $entry (ProseLines($text)) {
    my ($number, $line) = @$entry;
    $line =~ s/`[^`]*`//g;  # code spans hold no links
    my @targets;
    push @targets, $1 while $line =~ /\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g;
    push @targets, $1 if $line =~ /^\s*\[[^\]]+\]:\s*(\S+)/;
    push @targets, $1 while $line =~ /href="([^"]+)"/g;
    for my $target (@targets) {
      next if $target =~ /^[a-z][a-z0-9+.-]*:/i;  # http:, https:, mailto:
      ++$links;
      my ($path, $anchor) = $target =~ /^([^#]*)(?:#(.*))?$/;
      my $file = $path eq '' ? $document
          : dirname($document) . '/' . $path;
      if (!-e $file) {
        push @faults, "$name:$number: $target: $path does not exist";
        next;
      }
      next unless defined $anchor;
      if ($file !~ /\.md$/ || -d $file) {
        push @faults, "$name:$number: $target: an anchor into no Markdown document";
        next;
      }
      my $canonical = abs_path($file);
      $anchors_of{$canonical} //= Anchors(ReadDocument($file) // '');
      push @faults, "$name:$number: $target: no heading makes #$anchor"
          unless $anchors_of{$canonical}{$anchor};
    }
  }
}

printf "links: %d documents, %d relative links\n", scalar @documents, $links;
if (@faults) {
  print "FAIL: $_\n" for @faults;
  print "links: 0 passed, 1 failed\n";
  exit 1;
}
print "links: 1 passed, 0 failed\n";
exit 0;
