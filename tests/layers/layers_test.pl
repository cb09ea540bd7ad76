#!/usr/bin/perl
# The folders of src/ are layers: a file of a floor includes only its own
# folder and the floors listed before it in the list of layers of the
# contributor's guide, doc/contributing.md; a file of a room (a program's
# folder, the guide's list of rooms) includes its own folder and floors,
# never another room.
#   perl layers_test.pl SOURCE_DIR
use strict;
use warnings;

my $top = shift or die "usage: layers_test.pl SOURCE_DIR\n";

my $guide = 'doc/contributing.md';
open my $in, '<', "$top/$guide" or die "$guide: $!\n";
my ($inside, @order, @rooms);
while (<$in>) {
  if (/<!-- (layers|rooms) -->/) { $inside = $1; next; }
  if (/<!-- \/(layers|rooms) -->/) { $inside = undef; next; }
  next unless $inside && /^- `([a-z_0-9]+)\/`/;
  push @{$inside eq 'layers' ? \@order : \@rooms}, $1;
}
close $in;
die "FAIL: no list of layers in $guide\n" unless @order;
die "FAIL: no list of rooms in $guide\n" unless @rooms;
# Every room stands above every floor, and beside the other rooms.
my %rank = map { $order[$_] => $_ } 0 .. $#order;
my %room = map { $_ => 1 } @rooms;
$rank{$_} = @order for @rooms;

my @faults;
opendir my $src, "$top/src" or die "src: $!\n";
for my $folder (sort grep { !/^\./ && -d "$top/src/$_" } readdir $src) {
  if (!exists $rank{$folder}) {
    push @faults, "src/$folder/ is in neither list of layers of $guide";
    next;
  }
  opendir my $dir, "$top/src/$folder" or die "src/$folder: $!\n";
  for my $file (sort grep { /\.(h|cc)$/ } readdir $dir) {
    open my $in, '<', "$top/src/$folder/$file" or die "$file: $!\n";
    while (my $line = <$in>) {
      next unless $line =~ /^\s*#\s*include\s+"([a-z_0-9]+)\//;
      my $used = $1;
      next if $used eq 'support';  # the test doubles of tests/support
      next if $used eq $folder;
      next if exists $rank{$used} && !$room{$used} &&
          $rank{$used} <= $rank{$folder};
      push @faults, "src/$folder/$file:$.: includes $used/, "
          . (!exists $rank{$used} ? "no layer"
             : $room{$used}       ? "the room of another program"
                                  : "a layer above $folder/");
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
print "layers: ", join(' < ', map { "$_/" } @order), "; rooms: ",
    join(', ', map { "$_/" } @rooms), "\n";
exit 0;
