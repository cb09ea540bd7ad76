#!/usr/bin/perl
# Runs binkd's Perl hook of HORAX as binkd would, for one session, outside
# binkd: the hook file and its perl-var lines as installed, the programs'
# directory and the node directory given. Prints the hook's log lines and
# what after_handshake answered.
#   perl hook_driver.pl HOOK INC BIN NODE ADDRESS SECONDS
use strict;
use warnings;

my ($hook, $inc, $bin, $node_dir, $address, $seconds) = @ARGV;
die "usage: hook_driver.pl HOOK INC BIN NODE ADDRESS SECONDS\n"
    unless defined $seconds;

# What binkd gives a hook: its perl-var settings, the node list, the
# session's addresses and state, and Log().
our (%config, %node, @he, $call, $start, $secure, $SECURE, $addr);
open my $lines, '<', $inc or die "$inc: $!\n";
while (<$lines>) {
  $config{$1} = $2 if /^perl-var\s+(\S+)\s+(\S+)\s*$/;
}
close $lines;
$config{'horax-node'} = $node_dir;
$config{'horax-bin'} = $bin;
sub Log { my ($level, $text) = @_; print "$text\n"; }

do $hook or die "$hook: " . ($@ || $!) . "\n";
# An inbound session, password-protected, of the given length.
%node = ($address => {pwd => 'secret'});
@he = ($address);
($call, $SECURE, $secure) = (0, 1, 1);
my $answer = after_handshake();
print "after_handshake: '$answer'\n";
$start = time() - $seconds;
after_session() if $answer eq '';
