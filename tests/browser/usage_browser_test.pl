#!/usr/bin/perl
# The page of horax-usage in a real browser: the demo's month is played
# with horax-session and horax, horax-usage writes its page and its
# tab-separated lines, and headless Chromium opens the page at a phone's
# width and at a desktop's. A copy of the page with a small script added
# measures every bar and every resource in the DOM; the shipped page has
# no script. Every bar of every address and group must be there, in the
# order and with the figures of the tab-separated lines, and drawn in
# proportion to its counter against its limit; nothing may be fetched or
# fail to load, and nothing may stick out at a phone's width. Screenshots
# of the page are kept in the build tree.
#   perl usage_browser_test.pl SOURCE_DIR PROGRAMS_DIR CHROMIUM ARTIFACTS_DIR
use strict;
use warnings;
use File::Path qw(make_path);
use File::Temp qw(tempdir);
use JSON::PP;
use POSIX qw(:sys_wait_h _exit);
use Time::HiRes qw(time sleep);

my ($source, $programs, $chromium, $artifacts) = @ARGV;
die "usage: usage_browser_test.pl SOURCE PROGRAMS CHROMIUM ARTIFACTS\n"
  unless $artifacts;
make_path($artifacts);
my $work = tempdir('horax-browser-XXXXXX', TMPDIR => 1, CLEANUP => 1);
my $node = "$work/node";
mkdir $node or die "$node: $!\n";

my @failures;
sub fail { push @failures, join('', @_); print "FAIL: ", @_, "\n"; }

# Runs a program in `dir` in a process group of its own, its output into
# `out`, for at most `seconds`; then ends whatever is left of the group
# (a browser's helpers), by the group's id. Returns the exit status.
sub run_bounded {
  my ($dir, $seconds, $out, @command) = @_;
  my $pid = fork() // die "fork: $!\n";
  if ($pid == 0) {
    setpgrp(0, 0);
    chdir $dir or _exit(127);
    open STDOUT, '>', $out or _exit(127);
    open STDERR, '>', "$out.err" or _exit(127);
    exec @command or _exit(127);
  }
  my $deadline = time() + $seconds;
  my $status;
  for (;;) {
    if (waitpid($pid, WNOHANG) == $pid) {
      $status = $?;
      last;
    }
    if (time() > $deadline) {
      kill 'TERM', -$pid;
      sleep 1;
      kill 'KILL', -$pid;
      waitpid($pid, 0);
      fail("$command[0] did not end within $seconds seconds");
      return -1;
    }
    sleep 0.05;
  }
  kill 'KILL', -$pid;
  return $status;
}

sub slurp {
  my ($path) = @_;
  open my $in, '<:raw', $path or die "$path: $!\n";
  local $/;
  return scalar <$in>;
}

sub spew {
  my ($path, $text) = @_;
  open my $out, '>:raw', $path or die "$path: $!\n";
  print $out $text;
  close $out or die "$path: $!\n";
}

# The demo's month: its sessions as examples/demo.sh plays them.
for my $file ('HORAX.CTL', 'HORAX.LIM') {
  spew("$node/$file", slurp("$source/examples/node/$file"));
}
my @sessions = slurp("$source/examples/demo.sh") =~
  /^session (\S+) (\d+) (in|out)$/mg;
die "no sessions in examples/demo.sh\n" unless @sessions == 36;
while (my ($address, $seconds, $direction) = splice(@sessions, 0, 3)) {
  run_bounded($node, 30, "$work/out", "$programs/horax-session",
              'T-HIST.$01', $address, $seconds, $direction) == 0
    or die "horax-session failed\n";
  run_bounded($node, 30, "$work/out", "$programs/horax", '1') == 0
    or die "horax failed\n";
}
run_bounded($node, 30, "$work/tsv", "$programs/horax-usage", '--tsv') == 0
  or die "horax-usage --tsv failed\n";
run_bounded($node, 30, "$work/out", "$programs/horax-usage", '--html',
            'usage.html') == 0
  or die "horax-usage --html failed: " . slurp("$work/out") . "\n";
my $page = slurp("$node/usage.html");

# What the tab-separated lines say each address's bars (one for each of its
# address rules; its groups have theirs with the group) and each group's
# show, in order: line, session, counter (the group's sum), limit.
# And the least time left of each address, by which the page orders them.
my (%expected, %least, @groups);
for my $line (split /\n/, slurp("$work/tsv")) {
  my @f = split /\t/, $line, -1;
  my $bar = join ' ', @f[2, 4, 6, 7];
  if ($f[0] eq 'address') {
    push @{$expected{$f[1]}}, $bar;
    $least{$f[1]} = $f[8]
      if !defined $least{$f[1]} || $f[8] < $least{$f[1]};
  } elsif ($f[0] eq 'group') {
    push @groups, $bar;
  }
}
my @addresses = sort keys %expected;
die "the month shows no address\n" unless @addresses == 5;
# The groups, the least time left first.
@groups = map { $_->[1] }
  sort { $a->[0] <=> $b->[0] }
  map { my @f = split / /; [$f[3] - $f[2], $_] } @groups;

# The fraction of its bar that a counter fills against its limit.
sub fraction {
  my ($value, $limit) = @_;
  return $value > $limit ? 1 : 0 if $limit <= 0;
  return 0 if $value <= 0;
  return $value >= $limit ? 1 : $value / $limit;
}

my $measure = <<'SCRIPT';
<script>
(function () {
  function bar(rule) {
    var track = rule.querySelector('rect.track').getBoundingClientRect();
    var used = rule.querySelector('rect.used').getBoundingClientRect();
    return {line: rule.getAttribute('data-line'),
            session: rule.getAttribute('data-session'),
            value: rule.getAttribute('data-value'),
            limit: rule.getAttribute('data-limit'),
            track: track.width, used: used.width, height: track.height};
  }
  var out = {addresses: [], groups: [], resources: [], failed: 0};
  var cards = document.querySelectorAll('article.address');
  for (var i = 0; i < cards.length; i++) {
    var rules = cards[i].querySelectorAll('.rule');
    var bars = [];
    for (var j = 0; j < rules.length; j++) bars.push(bar(rules[j]));
    out.addresses.push({address: cards[i].getAttribute('data-address'),
                        bars: bars});
  }
  var groups = document.querySelectorAll('article.group .rule');
  for (var k = 0; k < groups.length; k++) out.groups.push(bar(groups[k]));
  var entries = performance.getEntriesByType('resource');
  for (var e = 0; e < entries.length; e++) out.resources.push(entries[e].name);
  for (var m = 0; m < document.images.length; m++) {
    if (!document.images[m].complete || !document.images[m].naturalWidth) {
      out.failed++;
    }
  }
  out.scrollWidth = document.documentElement.scrollWidth;
  out.innerWidth = window.innerWidth;
  var pre = document.createElement('pre');
  pre.id = 'findings';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
SCRIPT
(my $measured = $page) =~ s{</body>}{$measure</body>} or die "no </body>\n";
spew("$work/measured.html", $measured);

my @browser = ($chromium, '--headless', '--no-sandbox', '--disable-gpu',
               '--disable-background-networking', '--disable-component-update',
               '--disable-sync', '--no-first-run', '--hide-scrollbars');
my $profiles = 0;
sub browser {
  my ($width, $height, @rest) = @_;
  my $profile = "$work/profile" . ++$profiles;
  return run_bounded($work, 90, "$work/browser.out", @browser,
                     "--user-data-dir=$profile", "--window-size=$width,$height",
                     @rest);
}

for my $size ([390, 900, 'phone'], [1280, 900, 'desktop']) {
  my ($width, $height, $name) = @$size;
  if (browser($width, $height, '--dump-dom', "file://$work/measured.html") != 0) {
    fail("$name: chromium --dump-dom failed: " . slurp("$work/browser.out.err"));
    next;
  }
  my ($json) = slurp("$work/browser.out") =~ m{<pre id="findings">(.*?)</pre>}s;
  unless (defined $json) {
    fail("$name: the measuring script left no findings");
    next;
  }
  $json =~ s/&lt;/</g;
  $json =~ s/&gt;/>/g;
  $json =~ s/&amp;/&/g;
  my $found = decode_json($json);
  fail("$name: fetched ", join(' ', @{$found->{resources}}))
    if @{$found->{resources}};
  fail("$name: $found->{failed} images failed to load") if $found->{failed};
  fail("$name: the page is $found->{scrollWidth} pixels wide in a window of "
       . "$found->{innerWidth}")
    if $found->{scrollWidth} > $found->{innerWidth};

  my @shown = map { $_->{address} } @{$found->{addresses}};
  fail("$name: addresses @shown, not @addresses")
    unless join(' ', sort @shown) eq "@addresses";
  for my $i (1 .. $#shown) {
    fail("$name: $shown[$i] with $least{$shown[$i]} seconds left comes after "
         . "$shown[$i - 1] with $least{$shown[$i - 1]}")
      if $least{$shown[$i]} < $least{$shown[$i - 1]};
  }
  my @cards = map { [$_->{address}, $_->{bars}] } @{$found->{addresses}};
  push @cards, ['the groups', $found->{groups}];
  my %wanted = (%expected, 'the groups' => \@groups);
  for my $card (@cards) {
    my ($what, $bars) = @$card;
    my @seen = map { join ' ', @$_{qw(line session value limit)} } @$bars;
    my @want = @{$wanted{$what} || []};
    fail("$name: $what has bars [@seen], the lines say [@want]")
      unless join('|', @seen) eq join('|', @want);
    for my $b (@$bars) {
      my $want = fraction($b->{value}, $b->{limit});
      my $drawn = $b->{track} > 0 ? $b->{used} / $b->{track} : -1;
      fail(sprintf("%s: %s line %s %s: drawn %.4f of the bar, %d of %d is "
                   . "%.4f", $name, $what, @$b{qw(line session)}, $drawn,
                   $b->{value}, $b->{limit}, $want))
        if abs($drawn - $want) > 0.002 + 1 / ($b->{track} || 1);
      fail("$name: $what line $b->{line}: a bar of $b->{track} x "
           . "$b->{height} pixels is hard to see")
        if $b->{track} < 150 || $b->{height} < 6;
    }
  }
}

# The page itself, for a person to look at: kept in the build tree.
for my $shot (['phone', 390, 2400], ['desktop', 1280, 1600]) {
  my ($name, $width, $height) = @$shot;
  my $png = "$artifacts/usage-$name.png";
  unlink $png;
  browser($width, $height, "--screenshot=$png", "file://$node/usage.html");
  my $bytes = -s $png ? slurp($png) : '';
  fail("no screenshot $png") unless substr($bytes, 0, 8) eq "\x89PNG\r\n\x1a\n";
}
spew("$artifacts/usage.html", $page);

if (@failures) {
  print "browser: 0 passed, 1 failed\n";
  exit 1;
}
print "browser: 1 passed, 0 failed (screenshots in $artifacts)\n";
exit 0;
