#!/usr/bin/perl
# What the binkd hook of examples/binkd costs a session: bare binkd polls
# between two nodes on 127.0.0.1, each way, alternating between a node with
# the hook (horax-gate at login, horax-session --account after the session)
# and the same node without it. Prints the median wall time of a session
# each way, with and without the hook, and the hook's extra cost; and, in
# the same rounds, the floor of that cost, the two programs run one after
# the other by a plain fork, exec and wait. Each outbound call is a
# `binkd -p`, which loads the hook anew; what that load costs is measured
# apart: a binkd that runs as a daemon loads the hook once.
#   perl bench/binkd_bench.pl SOURCE_DIR PROGRAMS_DIR [CALLS]
# (make bench-binkd).
#
# A session ends when both the poll has ended and the called node's binkd
# has logged the end of the session's process, which comes after its hooks.
# The servers log into FIFOs that the benchmark reads: every wait is a
# select on the poll's output and the logs, which wakes when either comes.
use strict;
use warnings;

use File::Path qw(make_path remove_tree);
use File::Temp qw(tempdir);
use IO::Socket::INET;
use POSIX ();
use Time::HiRes ();

my ($source, $programs, $calls) = @ARGV;
die "usage: perl binkd_bench.pl SOURCE_DIR PROGRAMS_DIR [CALLS]\n"
    unless defined $programs;
$calls //= 30;
die "CALLS is a number from 1 on\n" unless $calls =~ /\A[1-9][0-9]*\z/;
my ($binkd) = grep { -x } map { "$_/binkd" }
    split(/:/, $ENV{PATH} // ''), '/usr/sbin';
die "binkd is not installed (Debian: apt-get install binkd)\n"
    unless defined $binkd;
for my $program (qw(horax horax-session horax-gate)) {
  die "$programs/$program is missing: make programs\n"
      unless -x "$programs/$program";
}
my $hook = "$source/examples/binkd/horax.pl";
my $main_pid = $$;
my $root = tempdir('horax-binkd-bench-XXXXXX', TMPDIR => 1);
my %running;  # pid => what it is, for every process still to be ended

END {
  local $?;
  if ($$ == $main_pid) {
    StopProcess($_) for keys %running;
    remove_tree($root) if defined $root && -d $root;
  }
}
$SIG{INT} = $SIG{TERM} = $SIG{HUP} = sub { exit 2 };
# A reader of the output that goes away must not end the run before END.
$SIG{PIPE} = 'IGNORE';
my $limit = 60 + 4 * $calls * 10;
$SIG{ALRM} = sub { die "the benchmark ran out of its $limit seconds\n" };
alarm $limit;

# --- processes -----------------------------------------------------------

# Starts the program in a process group of its own, its output into the
# file, or into the handle of a pipe's writing end.
sub StartProcess {
  my ($output, @argv) = @_;
  my $pid = fork();
  die "fork: $!" unless defined $pid;
  if ($pid == 0) {
    eval {
      POSIX::setpgid(0, 0);
      open STDIN, '<', '/dev/null';
      if (ref $output) {
        open STDOUT, '>&', $output;
      } else {
        open STDOUT, '>>', $output;
      }
      open STDERR, '>&', \*STDOUT;
      exec { $argv[0] } @argv;
    };
    POSIX::_exit(127);
  }
  POSIX::setpgid($pid, $pid);
  $running{$pid} = "@argv";
  return $pid;
}

# Collects the process when it has ended: true then.
sub Ended {
  my ($pid) = @_;
  my $got = waitpid($pid, POSIX::WNOHANG());
  return 0 unless $got == $pid || $got == -1;
  delete $running{$pid};
  return 1;
}

# Waits up to `seconds` for the process to end, in short pauses: it is
# ending.
sub WaitEnded {
  my ($pid, $seconds) = @_;
  my $deadline = Time::HiRes::time() + $seconds;
  until (Ended($pid)) {
    return 0 if Time::HiRes::time() >= $deadline;
    Time::HiRes::sleep(0.0002);
  }
  return 1;
}

sub StopProcess {
  my ($pid) = @_;
  return unless exists $running{$pid};
  kill 'TERM', -$pid;
  kill 'TERM', $pid;
  return if WaitEnded($pid, 2);
  kill 'KILL', -$pid;
  kill 'KILL', $pid;
  WaitEnded($pid, 5);
}

sub FreePort {
  my $socket = IO::Socket::INET->new(
      LocalAddr => '127.0.0.1', LocalPort => 0, Proto => 'tcp',
      Listen => 1, ReuseAddr => 1) or die "no free port: $!";
  my $port = $socket->sockport;
  close $socket;
  return $port;
}

sub ReadFile {
  my ($name) = @_;
  open my $in, '<:raw', $name or return undef;
  local $/;
  my $content = <$in>;
  close $in;
  return $content;
}

sub WriteFile {
  my ($name, $content) = @_;
  open my $out, '>:raw', $name or die "$name: $!";
  print $out $content;
  close $out or die "$name: $!";
}

# --- nodes and their logs ------------------------------------------------

my @servers;  # the nodes whose binkd runs as a server, logging into a FIFO

# A binkd node: address, port (a server there when given), links
# ([address, port]), horax (the hook's perl-var values).
sub MakeNode {
  my ($name, %n) = @_;
  my $dir = "$root/$name";
  make_path("$dir/out", "$dir/in");
  my @cfg = (
      "log $dir/binkd.log", 'loglevel 4', "domain fidonet $dir/out 2",
      "address $n{address}\@fidonet", "sysname $name", 'sysop bench',
      'location bench', 'nodeinfo 115200,TCP,BINKP', "inbound $dir/in",
      "inbound-nonsecure $dir/in");
  push @cfg, "iport $n{port}", "listen 127.0.0.1:$n{port}" if $n{port};
  push @cfg, "node $_->[0]\@fidonet 127.0.0.1:$_->[1] pw" for @{$n{links}};
  if ($n{horax}) {
    push @cfg, "perl-hooks $hook", 'perl-strict';
    push @cfg, "perl-var horax-$_ $n{horax}{$_}" for sort keys %{$n{horax}};
  }
  WriteFile("$dir/binkd.cfg", join('', map { "$_\n" } @cfg));
  return { %n, name => $name, dir => $dir, cfg => "$dir/binkd.cfg",
           log => "$dir/binkd.log", text => '' };
}

# Waits up to `seconds` for the handle (if any) or a server's log to have
# something to read; reads what the logs have. Returns true when the
# handle is readable.
sub WaitForOutput {
  my ($handle, $seconds) = @_;
  my $bits = '';
  vec($bits, fileno($_->{log_fifo}), 1) = 1 for @servers;
  vec($bits, fileno($handle), 1) = 1 if $handle;
  my $ready = select(my $readable = $bits, undef, undef, $seconds);
  return 0 if $ready <= 0;
  for my $server (@servers) {
    next unless vec($readable, fileno($server->{log_fifo}), 1);
    sysread($server->{log_fifo}, $server->{text}, 65536,
            length $server->{text});
  }
  return $handle && vec($readable, fileno($handle), 1);
}

# How many sessions the server's binkd has seen end: it logs the exit code
# of each session's process, after the hooks.
sub EndedSessions {
  my ($server) = @_;
  return scalar(() = $server->{text} =~ /\[$server->{pid}\] rc\(\d+\)=/g);
}

# Runs the node's binkd as a server, its log a FIFO read here (held open
# for reading and writing, so that binkd never waits to open it).
sub StartServer {
  my ($node) = @_;
  POSIX::mkfifo($node->{log}, 0600) or die "mkfifo $node->{log}: $!";
  open($node->{log_fifo}, '+<', $node->{log}) or die "$node->{log}: $!";
  push @servers, $node;
  $node->{pid} = StartProcess("$node->{dir}/stdout", $binkd, '-q', '-s',
                              $node->{cfg});
  my $deadline = Time::HiRes::time() + 10;
  until ($node->{text} =~ /servmgr listen on/) {
    my $left = $deadline - Time::HiRes::time();
    die "binkd of $node->{name} did not start\n" if $left <= 0;
    WaitForOutput(undef, $left);
  }
}

# One call of `caller` to `address`, which `server` answers: the seconds
# from its start until both the poll has ended and the server has logged
# the end of the session's process (the caller's poll may end before the
# server's hooks do).
sub TimedCall {
  my ($caller, $address, $server) = @_;
  WaitForOutput(undef, 0);
  my $before = EndedSessions($server);
  pipe(my $reader, my $writer) or die "pipe: $!";
  my $started = Time::HiRes::time();
  my $pid = StartProcess($writer, $binkd, '-q', '-p', '-P', $address,
                         $caller->{cfg});
  close $writer;
  my $deadline = $started + 20;
  my $output_open = 1;
  until (!$output_open && EndedSessions($server) > $before) {
    my $left = $deadline - Time::HiRes::time();
    die "a call of $caller->{name} did not end within 20 seconds\n"
        if $left <= 0;
    if (WaitForOutput($output_open ? $reader : undef, $left)) {
      $output_open = sysread($reader, my $chunk, 4096);
    }
  }
  WaitEnded($pid, $deadline - Time::HiRes::time())
      or die "binkd -p of $caller->{name} did not end\n";
  my $took = Time::HiRes::time() - $started;
  close $reader;
  return $took;
}

sub Median {
  my @sorted = sort { $a <=> $b } @_;
  my $middle = int(@sorted / 2);
  return @sorted % 2 ? $sorted[$middle]
                     : ($sorted[$middle - 1] + $sorted[$middle]) / 2;
}

# --- the nodes -----------------------------------------------------------

# HORAX's node: the example node, its history file in it.
my $horax = "$root/horax";
make_path($horax);
for my $file (qw(HORAX.CTL HORAX.LIM)) {
  WriteFile("$horax/$file", ReadFile("$source/examples/node/$file") // die);
}
my %ports = map { $_ => FreePort() } qw(hooked bare theirs);
my $ours = '2:5020/1234';
my $their = '2:5020/1000';
my %node;
$node{hooked} = MakeNode('hooked', address => $ours, port => $ports{hooked},
    links => [[$their, $ports{theirs}]],
    horax => { node => $horax, bin => $programs, task => 1,
               lists => 'OVER.LST,HORAX.LST' });
$node{bare} = MakeNode('bare', address => $ours, port => $ports{bare},
    links => [[$their, $ports{theirs}]]);
$node{theirs} = MakeNode('theirs', address => $their, port => $ports{theirs},
    links => [[$ours, $ports{hooked}]]);
for my $kind (qw(hooked bare)) {
  $node{"to-$kind"} = MakeNode("to-$kind", address => $their,
                               links => [[$ours, $ports{$kind}]]);
}
StartServer($node{$_}) for qw(hooked bare theirs);

# --- the floor and the load ----------------------------------------------

# The hook's two programs one after the other, in a copy of HORAX's node:
# horax-gate as at login, horax-session --account as after the session;
# seconds.
my $scratch = "$root/scratch";
make_path($scratch);
for my $file (qw(HORAX.CTL HORAX.LIM)) {
  WriteFile("$scratch/$file", ReadFile("$source/examples/node/$file"));
}
sub ProgramsByHand {
  my $started = Time::HiRes::time();
  for my $argv (["$programs/horax-gate", 'OVER.LST', 'HORAX.LST', '--',
                 "$their.0"],
                ["$programs/horax-session", '--account', 1, 'T-HIST.$01',
                 $their, 0, 'in']) {
    my $pid = fork();
    die "fork: $!" unless defined $pid;
    if ($pid == 0) {
      chdir $scratch or POSIX::_exit(126);
      open STDOUT, '>', '/dev/null';
      { exec { $argv->[0] } @$argv }
      POSIX::_exit(127);
    }
    waitpid($pid, 0);
  }
  return Time::HiRes::time() - $started;
}

# What loading the hook costs binkd: binkd -n reads its configuration, the
# hook with it, and ends; seconds, with the hook less without it.
sub HookLoad {
  my %took;
  for my $kind (qw(hooked bare)) {
    my $started = Time::HiRes::time();
    my $pid = StartProcess("$root/load.out", $binkd, '-q', '-n',
                           $node{$kind}{cfg});
    WaitForOutput(undef, 0.001) until Ended($pid);
    $took{$kind} = Time::HiRes::time() - $started;
  }
  return $took{hooked} - $took{bare};
}

# --- the rounds ----------------------------------------------------------

my %times = map { $_ => [] }
    qw(in-hooked in-bare out-hooked out-bare floor load);
for my $round (1 .. $calls) {
  # Alternating, and in turn which one goes first.
  my @kinds = $round % 2 ? qw(hooked bare) : qw(bare hooked);
  for my $kind (@kinds) {
    push @{$times{"in-$kind"}},
        TimedCall($node{"to-$kind"}, $ours, $node{$kind});
    push @{$times{"out-$kind"}},
        TimedCall($node{$kind}, $their, $node{theirs});
  }
  push @{$times{floor}}, ProgramsByHand();
  push @{$times{load}}, HookLoad();
}

my $history = ReadFile("$horax/T-HIST.\$01") // '';
my $written = int((length($history) - 2) / 100);
warn "only $written of " . 2 * $calls . " sessions were written by the hook\n"
    if $written != 2 * $calls;
my %median = map { $_ => 1000 * Median(@{$times{$_}}) } keys %times;
printf "binkd sessions on 127.0.0.1, %d calls each way, median wall time:\n",
    $calls;
my %extra;
for my $way (qw(in out)) {
  $extra{$way} = $median{"$way-hooked"} - $median{"$way-bare"};
  printf "  %-8s without the hook %6.1f ms, with it %6.1f ms: %+.1f ms\n",
      "${way}bound", $median{"$way-bare"}, $median{"$way-hooked"}, $extra{$way};
}
printf "loading the hook (each binkd -p anew, a daemon once): %.1f ms\n",
    $median{load};
printf "the hook's extra cost per session: %.1f ms inbound, %.1f ms outbound "
       . "(%.1f ms without the load); target: at most 20 ms\n",
    $extra{in}, $extra{out}, $extra{out} - $median{load};
printf "the floor, horax-gate and horax-session --account run by hand: %.1f ms\n",
    $median{floor};
printf "load average at the end: %s\n",
    join(' ', (split ' ', ReadFile('/proc/loadavg') // '? ? ?')[0 .. 2]);
