#!/usr/bin/perl
# The folders of src/ are layers: a file includes only its own folder and
# the folders listed before it in the list of layers of the contributor's
# guide, doc/contributing.md.
#   perl layers_test.pl SOURCE_DIR
use strict;
use warnings;

my $top = shift or die "usage: layers_test.pl SOURCE_DIR\n";

my $guide = 'doc/contributing.md';
open my $in, '<', "$top/$guide" or die "$guide: $!\n";
my ($inside, @order);
while (<$in>) {
  if (/<!-- layers -->/) { $inside = 1; next; }
  last if /<!-- \/layers -->/;
  push @order, $1 if $inside && /^- `([a-z_0-9]+)\/`/;
}
close $in;
die "FAIL: no list of layers in $guide\n" unless @order;
my %rank = map { $order[$_] => $_ } 0 .. $#order;

my @faults;
opendir my $src, "$top/src" or die "src: $!\n";
for my $folder (sort grep { !/^\./ && -d "$top/src/$_" } readdir $src) {
  if (!exists $rank{$folder}) {
    push @faults, "src/$folder/ is not in the list of layers of $guide";
    next;
  }
  opendir my $dir, "$top/src/$folder" or die "src/$folder: $!\n";
  for my $file (sort grep { /\.(h|cc)$/ } readdir $dir) {
    open my $in, '<', "$top/src/$folder/$file" or die "$file: $!\n";
    while (my $line = <$in>) {
      next unless $line =~ /^\s*#\s*include\s+"([a-z_0-9]+)\//;
      my $used = $1;
      next if $used eq 'support';  # the test doubles of tests/support
      next if exists $rank{$used} && $rank{$used} <= $rank{$folder};
      push @faults, "src/$folder/$file:$.: includes $used/, "
          . (exists $rank{$used} ? "a layer above $folder/" : "no layer");
    }
    close $in;
  }
  closedir $dir;
}
closedir $src;

if (@faults) {
  print "FAIL: $_\n" for @faults;
  exit 1;
}
print "layers: ", join(' < ', map { "$_/" } @order), "\n";
exit 0;
