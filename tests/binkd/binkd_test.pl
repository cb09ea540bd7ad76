#!/usr/bin/perl
# The binkd hook of examples/binkd with the real binkd: binkd nodes on
# 127.0.0.1 in fresh temporary directories, one of them with HORAX behind
# its hook, the others calling it or being called.
#   perl binkd_test.pl SOURCE_DIR PROGRAMS_DIR BINKD
use strict;
use warnings;

use Fcntl qw(F_SETFD);
use File::Path qw(make_path remove_tree);
use File::Temp qw(tempdir);
use IO::Socket::INET;
use POSIX ();
use Test::More;
use Time::HiRes ();

my ($source, $programs, $binkd) = @ARGV;
die "usage: perl binkd_test.pl SOURCE_DIR PROGRAMS_DIR BINKD\n"
    unless defined $binkd;
my $hook = "$source/examples/binkd/horax.pl";
my $main_pid = $$;
my $root = tempdir('horax-binkd-XXXXXX', TMPDIR => 1);
my %running;  # pid => what it is, for every process still to be ended
my @pid_files;  # where programs run by the hook note the pids they start

# Every process started here is ended here, whatever happens.
END {
  local $?;  # the test's own exit code, not that of an ended process
  if ($$ == $main_pid) {
    StopProcess($_) for keys %running;
    EndNoted();
    remove_tree($root) if defined $root && -d $root;
  }
}
$SIG{INT} = $SIG{TERM} = $SIG{HUP} = sub { exit 2 };
# A reader of the output that goes away must not end the run before END.
$SIG{PIPE} = 'IGNORE';
$SIG{ALRM} = sub { die "the binkd test ran out of its 120 seconds\n" };
alarm 120;

# --- processes -----------------------------------------------------------

# Starts the program in a process group of its own, output into the file.
sub StartProcess {
  my ($output, @argv) = @_;
  my $pid = fork();
  die "fork: $!" unless defined $pid;
  if ($pid == 0) {
    eval {
      POSIX::setpgid(0, 0);
      open STDIN, '<', '/dev/null';
      open STDOUT, '>>', $output;
      open STDERR, '>&', \*STDOUT;
      exec { $argv[0] } @argv;
    };
    POSIX::_exit(127);
  }
  POSIX::setpgid($pid, $pid);  # whichever of the two comes first
  $running{$pid} = "@argv";
  return $pid;
}

# Waits up to `seconds` for the process; undef when it is still running,
# its exit status otherwise.
sub WaitProcess {
  my ($pid, $seconds) = @_;
  my $deadline = Time::HiRes::time() + $seconds;
  while (1) {
    my $got = waitpid($pid, POSIX::WNOHANG());
    if ($got == $pid || $got == -1) {
      delete $running{$pid};
      return $got == $pid ? $? : -1;
    }
    return undef if Time::HiRes::time() >= $deadline;
    Time::HiRes::sleep(0.02);
  }
}

# Ends the process and whatever it started (its process group): TERM, then
# KILL when it is still there after two seconds.
sub StopProcess {
  my ($pid) = @_;
  return unless exists $running{$pid};
  kill 'TERM', -$pid;
  kill 'TERM', $pid;
  return if defined WaitProcess($pid, 2);
  kill 'KILL', -$pid;
  kill 'KILL', $pid;
  WaitProcess($pid, 5);
}

# Ends what the programs that the hook ran for a test left running: the
# pids they noted, each only while it is still one of their sleeps.
sub EndNoted {
  for my $file (@pid_files) {
    open my $in, '<', $file or next;
    while (my $line = <$in>) {
      my ($pid) = $line =~ /\A(\d+)\s*\z/ or next;
      open my $cmdline, '<', "/proc/$pid/cmdline" or next;
      my $command = <$cmdline> // '';
      kill 'KILL', $pid if $command =~ /\Asleep\0/;
    }
  }
}

# Holds the lock of the node directory as a run of horax holds it, through
# HORAX's own file layer (the program horax_hold_node_lock beside the
# programs), until LetGoNodeLock.
sub HoldNodeLock {
  my ($dir) = @_;
  my $holder = "$programs/horax_hold_node_lock";
  die "$holder is not built\n" unless -x $holder;
  pipe(my $input, my $feed) or die "pipe: $!";
  pipe(my $said, my $output) or die "pipe: $!";
  my $pid = fork();
  die "fork: $!" unless defined $pid;
  if ($pid == 0) {
    eval {
      POSIX::setpgid(0, 0);
      open STDIN, '<&', $input;
      open STDOUT, '>&', $output;
      open STDERR, '>&', $output;
      exec { $holder } $holder, $dir;
    };
    POSIX::_exit(127);
  }
  POSIX::setpgid($pid, $pid);
  $running{$pid} = "$holder $dir";
  close $input;
  close $output;
  # Until it says that it holds the lock, or 10 seconds at most.
  my ($text, $bits) = ('', '');
  vec($bits, fileno($said), 1) = 1;
  my $deadline = Time::HiRes::time() + 10;
  while ($text !~ /\n/) {
    my $left = $deadline - Time::HiRes::time();
    last if $left <= 0;
    next unless select(my $ready = $bits, undef, undef, $left) > 0;
    last unless sysread($said, $text, 100, length $text);
  }
  die "the node lock of $dir was not taken: $text\n" unless $text eq "held\n";
  return { pid => $pid, feed => $feed, said => $said };
}

sub LetGoNodeLock {
  my ($holder) = @_;
  close $holder->{feed};
  my $status = WaitProcess($holder->{pid}, 10);
  close $holder->{said};
  die "the node lock holder did not end\n" unless defined $status;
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

# Waits up to `seconds` until the file has `count` lines matching the
# pattern; returns how many it has.
sub WaitForLines {
  my ($file, $pattern, $count, $seconds) = @_;
  my $deadline = Time::HiRes::time() + $seconds;
  while (1) {
    my $text = ReadFile($file);
    my $have = defined $text ? () = $text =~ /$pattern/g : 0;
    return $have if $have >= $count || Time::HiRes::time() >= $deadline;
    Time::HiRes::sleep(0.05);
  }
}

# --- nodes ---------------------------------------------------------------

my $case_number = 0;

sub NewCase {
  my ($name) = @_;
  my $dir = sprintf('%s/%d-%s', $root, ++$case_number, $name);
  make_path($dir);
  return $dir;
}

# HORAX's node directory with its rules, and the history directory: beside
# it, or the node directory itself with `in_node` (SYSPATH .). `file` is
# the history file of task 1 as HORAX names it (SYSPATH, then T-HIST.$01).
sub MakeHoraxNode {
  my ($case, %h) = @_;
  my $node = "$case/horax";
  my $history = $h{in_node} ? $node : "$case/hist";
  make_path($node, $history);
  my $crlf = sub { join '', map { "$_\r\n" } @_ };
  WriteFile("$node/HORAX.CTL", $crlf->(
      'ADDRESS 2:5020/1234.0', 'SYSPATH ' . ($h{in_node} ? '.' : $history),
      'LOG HORAX.LOG', 'FLAG LIMITS.FLG'));
  WriteFile("$node/HORAX.LIM", $crlf->(@{$h{rules}}));
  my $syspath = $h{in_node} ? '.' : $history;
  return { node => $node, history => $history,
           file => "$syspath\\T-HIST.\$01" };
}

# The lines of examples/binkd/horax.inc for this node: its paths in place
# of Debian's, and the lists to enforce.
sub ExampleLines {
  my ($horax, $lists) = @_;
  my $text = ReadFile("$source/examples/binkd/horax.inc") // die;
  $text =~ s{^perl-hooks /usr/share/horax/binkd/horax.pl$}{perl-hooks $hook}m
      or die 'horax.inc loads no hook';
  $text =~ s{/var/lib/ftn/horax}{$horax->{node}}g;
  $text =~ s{^perl-var horax-bin /usr/bin$}{perl-var horax-bin $programs}m
      or die 'horax.inc names no horax-bin';
  $text =~ s{^perl-var horax-lists \S+$}{perl-var horax-lists $lists}m
      or die 'horax.inc names no horax-lists';
  return [split /\n/, $text];
}

# A binkd node: its directory, binkd.cfg and log. Settings: address,
# port (listens there when given), links ([address, port or undef,
# password or '-'] each), rate (bytes a second it sends at), horax (the
# perl-var values of the hook, which it loads when given), lines (more
# lines of binkd.cfg).
sub MakeNode {
  my ($case, $name, %n) = @_;
  my $dir = "$case/$name";
  make_path("$dir/out", "$dir/in");
  my @cfg = (
      "log $dir/binkd.log", 'loglevel 4', "domain fidonet $dir/out 2",
      "address $n{address}\@fidonet", "sysname $name", 'sysop test',
      'location test', 'nodeinfo 115200,TCP,BINKP', "inbound $dir/in",
      "inbound-nonsecure $dir/in");
  push @cfg, "iport $n{port}", "listen 127.0.0.1:$n{port}" if $n{port};
  push @cfg, "limit-rate all $n{rate} *" if $n{rate};
  for my $link (@{$n{links} || []}) {
    my ($address, $port, $password) = @$link;
    my $host = defined $port ? "127.0.0.1:$port" : '-';
    push @cfg, "node $address\@fidonet $host $password";
  }
  if ($n{horax}) {
    push @cfg, "perl-hooks $hook", 'perl-strict';
    for my $var (sort keys %{$n{horax}}) {
      push @cfg, "perl-var horax-$var $n{horax}{$var}";
    }
  }
  push @cfg, @{$n{lines} || []};
  WriteFile("$dir/binkd.cfg", join('', map { "$_\n" } @cfg));
  return { %n, name => $name, dir => $dir, cfg => "$dir/binkd.cfg",
           log => "$dir/binkd.log" };
}

# The hook's perl-var values for a HORAX node, with `extra` added.
sub HookVars {
  my ($horax, %extra) = @_;
  return { node => $horax->{node}, bin => $programs, task => 1,
           timeout => 20, %extra };
}

# A horax-bin directory for the hook: HORAX's programs, and in place of
# some of them the given shell scripts.
sub MakeBin {
  my ($case, %scripts) = @_;
  my $bin = "$case/bin";
  make_path($bin);
  for my $program (qw(horax horax-session horax-gate)) {
    if (defined $scripts{$program}) {
      WriteFile("$bin/$program", "#!/bin/sh\n$scripts{$program}\n");
      chmod 0755, "$bin/$program";
    } else {
      symlink("$programs/$program", "$bin/$program") or die "symlink: $!";
    }
  }
  return $bin;
}

# Puts a file of `size` random bytes into the node's outbound for the
# address (zone 2, no point), to be sent at the node's rate.
sub QueueFile {
  my ($node, $address, $size) = @_;
  my ($net, $number) = $address =~ m{:(\d+)/(\d+)} or die $address;
  my $data = "$node->{dir}/data-$net-$number.bin";
  WriteFile($data, join '', map { chr(int(rand(256))) } 1 .. $size);
  WriteFile(sprintf('%s/out/%04x%04x.flo', $node->{dir}, $net, $number),
            "$data\n");
}

# Runs the node's binkd as a server until the case ends.
sub StartServer {
  my ($node) = @_;
  my $pid = StartProcess("$node->{dir}/stdout", $binkd, '-q', '-s',
                         $node->{cfg});
  $node->{pid} = $pid;
  my $up = WaitForLines($node->{log}, qr/servmgr listen on/, 1, 10);
  die "binkd of $node->{name} did not start:\n" . (ReadFile($node->{log}) // '')
      unless $up;
  return $node;
}

# Starts a call of the node to `address`: binkd polls it once and ends.
sub StartPoll {
  my ($node, $address) = @_;
  my $started = Time::HiRes::time();
  my $pid = StartProcess("$node->{dir}/stdout", $binkd, '-q', '-p', '-P',
                         $address, $node->{cfg});
  return { pid => $pid, started => $started, node => $node };
}

# Waits for the call to end; its wall time in seconds.
sub FinishPoll {
  my ($poll) = @_;
  my $status = WaitProcess($poll->{pid}, 20);
  if (!defined $status) {
    StopProcess($poll->{pid});
    die "the call of $poll->{node}{name} did not end within 20 seconds\n";
  }
  return Time::HiRes::time() - $poll->{started};
}

sub Poll {
  my ($node, $address) = @_;
  return FinishPoll(StartPoll($node, $address));
}

# Waits until the server has ended `count` sessions (binkd logs the exit
# code of each session's process, after its hooks have run).
sub WaitForSessions {
  my ($server, $count) = @_;
  my $have = WaitForLines($server->{log}, qr/\[$server->{pid}\] rc\(\d+\)=/,
                          $count, 20);
  die "$server->{name} ended $have sessions, not $count\n" if $have < $count;
}

# --- HORAX's files -------------------------------------------------------

# The records of HORAX.DAT: "zone:net/node.point" => [in, out, total].
sub Totals {
  my ($horax) = @_;
  my $bytes = ReadFile("$horax->{node}/HORAX.DAT");
  return undef unless defined $bytes;
  my %totals;
  for (my $at = 0; $at + 20 <= length $bytes; $at += 20) {
    my ($zone, $net, $node, $point, @times) =
        unpack('v4 l<3', substr($bytes, $at, 20));
    $totals{"$zone:$net/$node.$point"} = \@times;
  }
  return \%totals;
}

# The sessions of T-HIST.$01: [address, seconds, "in" or "out"] each.
sub History {
  my ($horax) = @_;
  my $bytes = ReadFile("$horax->{history}/T-HIST.\$01");
  return undef unless defined $bytes;
  my @sessions;
  for (my $at = 2; $at + 100 <= length $bytes; $at += 100) {
    my $record = substr($bytes, $at, 100);
    my ($zone, $net, $node, $point) = unpack('v4', $record);
    my $seconds = unpack('l<', substr($record, 12, 4));
    my $flags = unpack('v', substr($record, 26, 2));
    push @sessions, ["$zone:$net/$node.$point", $seconds,
                     $flags & 1 ? 'in' : 'out'];
  }
  return \@sessions;
}

sub Show {
  my ($node) = @_;
  my $log = ReadFile($node->{log}) // '(no log)';
  $log =~ s/\r//g;
  return "--- $node->{log}\n$log";
}

# --- a remote that says what it likes ------------------------------------

# A binkp client that presents the given address text and password and
# returns the commands it got back ("OK secure", "ERR Bad address", ...).
# Logged in, it ends the session, or with `drop` just closes the line.
sub FakeCall {
  my ($port, $addresses, $password, $drop) = @_;
  my $socket = IO::Socket::INET->new(
      PeerAddr => '127.0.0.1', PeerPort => $port, Proto => 'tcp',
      Timeout => 5) or die "cannot connect to $port: $!";
  my $send = sub {
    my ($id, $text) = @_;
    my $data = chr($id) . $text;
    syswrite $socket, pack('n', 0x8000 | length $data) . $data;
  };
  my %names = (0 => 'NUL', 1 => 'ADR', 2 => 'PWD', 4 => 'OK', 5 => 'EOB',
               7 => 'ERR', 8 => 'BSY');
  $send->(0, 'SYS fake');
  $send->(0, 'VER fake/1.0 binkp/1.0');
  $send->(1, $addresses);
  $send->(2, $password);
  my @got;
  my $deadline = Time::HiRes::time() + 10;
  my $read = sub {
    my ($size) = @_;
    my $buffer = '';
    while (length $buffer < $size) {
      my $left = $deadline - Time::HiRes::time();
      return undef if $left <= 0;
      my $bits = '';
      vec($bits, fileno($socket), 1) = 1;
      next unless select(my $ready = $bits, undef, undef, $left) > 0;
      my $n = sysread($socket, $buffer, $size - length $buffer,
                      length $buffer);
      return undef unless $n;
    }
    return $buffer;
  };
  while (defined(my $header = $read->(2))) {
    my $size = unpack('n', $header);
    my $data = $read->($size & 0x7fff);
    last unless defined $data;
    next unless $size & 0x8000;
    my $id = ord $data;
    next if $id == 0;
    push @got, ($names{$id} // $id) . ' ' . substr($data, 1);
    last if $id == 4 && $drop;
    $send->(5, '') if $id == 4;  # logged in: nothing to send, end
    last if $id == 5 || $id == 7 || $id == 8;
  }
  close $socket;
  return \@got;
}

# --- the hook itself, without binkd -------------------------------------

# The hook, loaded as binkd loads it but into a package of its own; its log
# lines go to @notes.
our @notes;
{
  package Hook;
  no warnings 'once';
  sub Log { push @main::notes, $_[1] }
  my $loaded = do $hook;
  die "the hook does not compile: " . ($@ || $!) . "\n" unless $loaded;
}

subtest 'the hook takes only zone:net/node[.point] up to 65535, any domain dropped' => sub {
  my @cases = (
      ['2:5020/1000@fidonet', '2:5020/1000.0'],
      ['2:5020/1000.1@fidonet', '2:5020/1000.1'],
      ['2:5020/1000', '2:5020/1000.0'],
      ['65535:65535/65535.65535', '65535:65535/65535.65535'],
      ['0:0/0', '0:0/0.0'],
      ['2:5020/70000@fidonet', undef],
      ['2:99999/1', undef],
      ['2:5020/7.65536', undef],
      ['2:5020/000001', undef],
      ['2:5020/1000' . "\n", undef],
      ['2:5020/1000@fidonet' . "\n", undef],
      ["2:5020/1\x{663}", undef],
      ['2:5020/1;touch x', undef],
      ['2:5020/1$(touch x)', undef],
      ['2:5020/1@a b', undef],
      ['2:5020/1@dom`x`', '2:5020/1.0'],
      ['2:5020/1.2@fidonet.org', '2:5020/1.2'],
      ['2:5020/1@fido-net', '2:5020/1.0'],
      ['2:5020/1@', undef],
      ['2:5020/1@a@b', undef],
      ["2:5020/1\@dom\x{7f}", undef],
      ['2:5020', undef],
      ['5020/1000', undef],
      ['2:5020/1000.', undef],
      ['2:5020/1.2.3', undef],
      ['-1:5020/9', undef],
      ['', undef],
  );
  for my $case (@cases) {
    my ($text, $expected) = @$case;
    (my $shown = $text) =~ s/([^\x20-\x7e])/sprintf('\\x{%x}', ord $1)/ge;
    is(Hook::StrictAddress($text), $expected, "address '$shown'");
  }
};

subtest 'the hook checks the chargeable addresses first, every one once' => sub {
  no warnings 'once';
  local %Hook::node = map { ("$_\@fidonet" => { pwd => 'pw' }) }
      '2:5020/9.0', '2:5020/8.0';
  local @Hook::he = ('2:5020/1.0@fidonet', '2:5020/8.0@fidonet', 'junk',
                     '2:5020/1.0@fidonet', '2:5020/9.0@fidonet');
  local $Hook::call = 0;
  my ($check, $unusable) = Hook::AddressesToCheck(undef);
  is_deeply($check, ['2:5020/8.0', '2:5020/9.0', '2:5020/1.0'],
            'inbound: the presented ones with a password, then the others');
  is_deeply($unusable, ['junk'], '... and apart what cannot be checked');
  $Hook::call = 1;
  ($check) = Hook::AddressesToCheck('2:5020/1@fidonet');
  is_deeply($check, ['2:5020/1.0', '2:5020/8.0', '2:5020/9.0'],
            'a call of ours: the called node first');
};

# Programs for the hook to run, in a bin directory of their own; those that
# leave something running note its pid in `pids`.
my $unit = NewCase('unit');
my $unit_bin = "$unit/bin";
make_path($unit_bin);
push @pid_files, "$unit/pids";
sub UnitProgram {
  my ($name, $script) = @_;
  WriteFile("$unit_bin/$name", "#!/bin/sh\n$script\n");
  chmod 0755, "$unit_bin/$name";
}

subtest 'a program is waited for until its end, and no longer than its bound' => sub {
  my $settings = { bin => $unit_bin, node => $unit, timeout => 10 };
  my $note = ">>'$unit/pids'";
  UnitProgram('says', 'echo one; echo two >&2; exit 3');
  UnitProgram('leaves-a-child', "sleep 60 & echo \$! $note; echo left");
  UnitProgram('closes-its-output',
              "echo \$\$ $note; echo bye; exec >&- 2>&-; exec sleep 60");
  UnitProgram('ignores-term', "trap '' TERM; echo \$\$ $note; "
              . "echo \$\$ >'$unit/ignores.pid'; sleep 60 & echo \$! $note; "
              . 'exec sleep 60');
  UnitProgram('signals-its-parent',
              'kill -USR1 $PPID; sleep 0.1; kill -USR1 $PPID; sleep 0.1; '
              . 'echo after the signals');
  local $SIG{USR1} = sub {};
  # [program, its time bound, what RunProgram returns, what it shows]
  my @cases = (
      ['says', 10, [3, "one\ntwo"], 'its exit code and output'],
      ['leaves-a-child', 10, [0, 'left'],
       'ended, though a process it left holds its output'],
      ['closes-its-output', 1,
       [undef, 'closes-its-output ran out of its 1 seconds; it was ended'],
       'closed its output and went on: ended at its bound'],
      ['ignores-term', 1,
       [undef, 'ignores-term ran out of its 1 seconds; it ignored TERM and '
               . 'was killed'],
       'ignores TERM and leaves a process holding its output: killed'],
      ['signals-its-parent', 10, [0, 'after the signals'],
       'signals to the hook do not end its reading'],
      ['missing', 10, [undef, "$unit_bin/missing is no program"],
       'a program that is not there'],
  );
  for my $case (@cases) {
    my ($program, $seconds, $expected, $what) = @$case;
    is_deeply([(Hook::RunProgram({ %$settings, timeout => $seconds },
                                 $program))[0, 1]], $expected, $what);
  }

  # A file of the process, open across exec as binkd's sockets are: the
  # program gets none of them, and /dev/null as its input.
  UnitProgram('shows-its-files',
              'cd /proc/$$/fd && for fd in *; do echo "$fd $(readlink $fd)"; done');
  open my $socket, '>', "$unit/binkd-socket" or die "$unit/binkd-socket: $!";
  fcntl($socket, F_SETFD, 0) or die "fcntl: $!";
  my ($code, $files) = Hook::RunProgram($settings, 'shows-its-files');
  close $socket;
  like($files // '', qr{^0 /dev/null$}m, 'its input is /dev/null');
  unlike($files // '', qr{binkd-socket},
         'it gets none of the files of the process that runs it')
      or diag($files);

  my ($killed) = (ReadFile("$unit/ignores.pid") // '0') =~ /(\d+)/;
  ok(!kill(0, $killed), 'the killed program is collected');
  EndNoted();
  {
    local $SIG{CHLD} = 'IGNORE';  # the system collects every child at once
    is_deeply([(Hook::RunProgram($settings, 'says'))[0, 1]],
              [undef, 'says ended unseen: another handler collected it'],
              'a program somebody else collected');
  }
  is_deeply([(Hook::RunProgram({ %$settings, node => "$unit/none" },
                                'says'))[0, 1]],
            [undef, "says could not be started in $unit/none"],
            'a node directory that is not there');
};

# --- cases with binkd ----------------------------------------------------

subtest 'an inbound and an outbound session, each with its own seconds' => sub {
  my $case = NewCase('in-out');
  my $horax = MakeHoraxNode($case, rules => ['LIMITALL ALL 1000000']);
  my ($port_a, $port_b) = (FreePort(), FreePort());
  my $theirs = StartServer(MakeNode($case, 'b', address => '2:5020/1000',
      port => $port_b, links => [['2:5020/1234', undef, 'pw1000']]));
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port_a, rate => 10000, horax => HookVars($horax),
      links => [['2:5020/1000', $port_b, 'pw1000'],
                ['2:5020/2000', undef, 'pw2000']]));
  my $c = MakeNode($case, 'c', address => '2:5020/2000', rate => 10000,
      links => [['2:5020/1234', $port_a, 'pw2000']]);
  QueueFile($c, '2:5020/1234', 10000);   # one second inbound
  QueueFile($ours, '2:5020/1000', 30000);   # three seconds outbound

  my $inbound = StartPoll($c, '2:5020/1234');
  my $outbound = StartPoll($ours, '2:5020/1000');
  my $in_wall = FinishPoll($inbound);
  my $out_wall = FinishPoll($outbound);
  WaitForSessions($ours, 1);

  my $history = History($horax) // [];
  my $totals = Totals($horax) // {};
  my %seconds = map { $_->[0] => $_->[1] } @$history;
  is_deeply([sort map { "$_->[0] $_->[2]" } @$history],
            ['2:5020/1000.0 out', '2:5020/2000.0 in'],
            'the history has the outbound and the inbound session')
      or diag(Show($ours));
  my $in = $seconds{'2:5020/2000.0'} // -1;
  my $out = $seconds{'2:5020/1000.0'} // -1;
  ok($in >= 1 && $in <= int($in_wall) + 1,
     "inbound: $in seconds for a call of $in_wall s");
  ok($out >= 3 && $out <= int($out_wall) + 1,
     "outbound: $out seconds for a call of $out_wall s");
  is_deeply($totals, {'2:5020/2000.0' => [$in, 0, $in],
                      '2:5020/1000.0' => [0, $out, $out]},
            'HORAX.DAT: each address with its own seconds and direction');
  like(ReadFile($ours->{log}) // '',
       qr/horax: outbound session of $out s with 2:5020\/1000\.0 written to \Q$horax->{file}\E and handed to horax 1$/m,
       "binkd's log tells of the outbound session");
};

subtest 'sessions that end together are each accounted once' => sub {
  my $case = NewCase('together');
  my $horax = MakeHoraxNode($case, rules => ['LIMITALL ALL 1000000']);
  my $port = FreePort();
  my @remotes = ('2:5020/3000', '2:5020/4000', '2:5020/5000');
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, horax => HookVars($horax),
      links => [map { [$_, undef, 'pw'] } @remotes]));
  my @callers;
  for my $address (@remotes) {
    (my $name = $address) =~ s{.*/}{r};
    my $node = MakeNode($case, $name, address => $address, rate => 10000,
                        links => [['2:5020/1234', $port, 'pw']]);
    QueueFile($node, '2:5020/1234', 20000);  # two seconds each
    push @callers, $node;
  }
  my @polls = map { StartPoll($_, '2:5020/1234') } @callers;
  my @walls = map { FinishPoll($_) } @polls;
  WaitForSessions($ours, scalar @remotes);

  my $history = History($horax) // [];
  is_deeply([sort map { $_->[0] } @$history],
            [map { "$_.0" } @remotes],
            'the history has each session once') or diag(Show($ours));
  my %expected = map { $_->[0] => [$_->[1], 0, $_->[1]] } @$history;
  is_deeply(Totals($horax), \%expected,
            'HORAX.DAT: each address charged with its own session once');
  my ($longest) = sort { $b <=> $a } @walls;
  for my $session (@$history) {
    ok($session->[1] >= 2 && $session->[1] <= int($longest) + 1,
       "$session->[0]: $session->[1] seconds");
  }
};

subtest 'which inbound sessions are accounted, and for which address' => sub {
  my $case = NewCase('inbound');
  my $horax = MakeHoraxNode($case, rules => ['LIMITALL ALL 1000000']);
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, horax => HookVars($horax),
      links => [['2:5020/6002', undef, 'pw6002']]));
  my $d = MakeNode($case, 'd', address => '2:5020/6000',
                   links => [['2:5020/1234', $port, '-']]);
  Poll($d, '2:5020/1234');
  WaitForSessions($ours, 1);
  like(ReadFile($ours->{log}) // '',
       qr/horax: inbound session of \d+ s not accounted: the session was not password-protected/,
       "a session without a password is not accounted; binkd's log says why")
      or diag(Show($ours));
  ok(!-e "$horax->{history}/T-HIST.\$01", '... and nothing is written');

  # One after the other: until the server's session has ended, binkd holds
  # the address busy.
  my @answers;
  for my $call (['2:5020/6001 2:5020/6002 2:5020/6003', 'pw6002'],
                ['2:5020/6002', 'wrong'], ['2:5020/6002', 'pw6002', 'drop']) {
    push @answers, FakeCall($port, @$call);
    WaitForSessions($ours, 1 + @answers);
  }
  like($answers[1][-1] // '', qr/^ERR/, 'a wrong password gets no login');
  my $history = History($horax) // [];
  is_deeply([map { "$_->[0] $_->[2]" } @$history],
            ['2:5020/6002.0 in', '2:5020/6002.0 in'],
            'of three AKAs the one with the password is charged, once; a '
            . 'session dropped after the login is accounted; one with a '
            . 'wrong password is not') or diag(Show($ours));
  my $seconds = 0;
  $seconds += $_->[1] for @$history;
  is_deeply(Totals($horax), {'2:5020/6002.0' => [$seconds, 0, $seconds]},
            'HORAX.DAT holds that address only');
};

subtest 'hostile addresses change nothing and run nothing' => sub {
  my $case = NewCase('hostile');
  my $horax = MakeHoraxNode($case, rules => ['LIST OVER.LST', 'LIMITALL ALL 1000000']);
  # Each program leaves a mark when it is run, then runs the real one.
  my $bin = "$case/bin";
  make_path($bin);
  for my $program (qw(horax horax-session horax-gate)) {
    WriteFile("$bin/$program", "#!/bin/sh\n: >'$case/ran-$program'\n"
              . "exec '$programs/$program' \"\$\@\"\n");
    chmod 0755, "$bin/$program";
  }
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port,
      horax => HookVars($horax, bin => $bin, lists => 'OVER.LST'),
      links => [['2:5020/70000', undef, 'pw70000'],
                ['2:99999/1', undef, 'pw99999']]));
  my $marker = "$case/injected";
  my @calls = (
      ["2:5020/1000;touch\${IFS}$marker\@fidonet", '-'],
      ["2:5020/1\$(touch\${IFS}$marker)", '-'],
      ["2:5020/1`touch\${IFS}$marker`", '-'],
      ["2:5020/1\@dom|touch\${IFS}$marker", '-'],
      ['2:5020/70000', 'pw70000'],
      ['2:99999/1@fidonet 2:5020/7.65536', 'pw99999'],
  );
  my @answers = map { FakeCall($port, @$_) } @calls;
  WaitForSessions($ours, scalar @calls);
  my $log = ReadFile($ours->{log}) // '';
  ok(!-e $marker, 'no shell ran the text of an address');
  ok(!-e "$case/ran-$_", "$_ was not run")
      for qw(horax horax-session horax-gate);
  ok(!-e "$horax->{history}/T-HIST.\$01", 'no history file');
  ok(!-e "$horax->{node}/HORAX.DAT", 'no HORAX.DAT');
  ok(!-e "$horax->{node}/HORAX.LOG", 'HORAX did not run');
  like($answers[4][-1] // '', qr/^(OK|EOB)/,
       'binkd let the out-of-range address in with its password')
      or diag(explain(\@answers));
  like($log, qr/horax: inbound session of \d+ s not accounted: the remote presented no usable address with a password/,
       'the hook says why it did not account it') or diag(Show($ours));
  like($log, qr/horax: no address to check against the lists; let in/,
       'nor checked it against the lists');
};

subtest 'no number of AKAs gets an address over its limit past the gate' => sub {
  my $case = NewCase('akas');
  my $horax = MakeHoraxNode($case, rules => ['LIST OVER.LST', 'LIMITALL ALL 1000000']);
  # The second entry typed by hand, without the leading blank.
  WriteFile("$horax->{node}/OVER.LST", " 2:5020/6040.0\r\n2:5020/6042.0\r\n");
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, horax => HookVars($horax, lists => 'OVER.LST'),
      links => [['2:5020/6040', undef, 'pw6040'],
                ['2:5020/6041', undef, 'pw6041'],
                ['2:5020/6042', undef, 'pw6042']]));
  my $others = sub { map { "2:5021/$_\@fidonet" } 1 .. $_[0] };
  my @calls = (
      # 39 addresses of good shape, the one over its limit last.
      [join(' ', $others->(39), '2:5020/6040@fidonet'), 'pw6040'],
      # Under its limit behind as many: let in and charged.
      [join(' ', $others->(39), '2:5020/6041@fidonet'), 'pw6041'],
      # More than are checked.
      [join(' ', $others->(299), '2:5020/6041@fidonet'), 'pw6041'],
      # On the list by the operator's hand.
      ['2:5020/6042@fidonet', 'pw6042'],
  );
  my @answers;
  for my $call (@calls) {
    push @answers, FakeCall($port, @$call);
    WaitForSessions($ours, scalar @answers);
  }
  my $log = ReadFile($ours->{log}) // '';
  like($answers[0][-1] // '', qr/time limit reached/,
       'the remote with 40 AKAs is refused') or diag(explain(\@answers));
  like($log, qr/horax: refused: 2:5020\/6040\.0 is on OVER\.LST/,
       "binkd's log names the address behind the 39 others")
      or diag(Show($ours));
  like($answers[1][-1] // '', qr/^(OK|EOB)/,
       'one under its limit is let in behind as many');
  like($answers[2][-1] // '', qr/too many addresses/,
       'a remote with 300 addresses is refused');
  like($log, qr/horax: refused: the remote presented 300 addresses, more than the 256 that are checked/,
       '... and the log says why');
  like($answers[3][-1] // '', qr/time limit reached/,
       'an address typed into the list by hand is refused');
  like($log, qr/horax: refused: 2:5020\/6042\.0 is on OVER\.LST/,
       "... and binkd's log names it");
  is_deeply([map { "$_->[0] $_->[2]" } @{History($horax) // []}],
            ['2:5020/6041.0 in'], 'only the session let in is written');
};

subtest 'the accounting waits for a busy node directory longer than the gate may run' => sub {
  my $case = NewCase('busy');
  my $horax = MakeHoraxNode($case, rules => ['LIMITALL ALL 1000000']);
  my $started = "$case/horax-started";
  my $bin = MakeBin($case,
      'horax-session' => "echo started >>'$started'\n"
                         . "exec '$programs/horax-session' \"\$\@\"");
  my $timeout = 2;
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port,
      horax => HookVars($horax, bin => $bin, timeout => $timeout),
      links => [['2:5020/6100', undef, 'pw6100']]));

  # Another run holds the node directory, as horax takes it.
  my $holder = HoldNodeLock($horax->{node});
  FakeCall($port, '2:5020/6100', 'pw6100');
  is(WaitForLines($started, qr/started/, 1, 20), 1,
     'horax-session --account is started') or diag(Show($ours));
  # The time is the point here: the accounting has waited longer than the
  # bound of horax-gate when the node directory comes free.
  Time::HiRes::sleep($timeout + 1);
  is(scalar @{History($horax) // []}, 0,
     'nothing is written while the node lock is held') or diag(Show($ours));
  LetGoNodeLock($holder);
  WaitForSessions($ours, 1);
  my $log = ReadFile($ours->{log}) // '';
  like($log, qr/horax: inbound session of (\d+) s with 2:5020\/6100\.0 written to \Q$horax->{file}\E and handed to horax 1$/m,
       'the session is handed to horax, which was not ended')
      or diag(Show($ours));
  unlike($log, qr/ran out of/, 'nothing ran out of its time');
  my ($seconds) = map { $_->[1] } @{History($horax) // []};
  is_deeply(Totals($horax), {'2:5020/6100.0' => [$seconds, 0, $seconds]},
            'HORAX.DAT has the session');

  # horax fails after the session was written: the log says so plainly.
  rename("$horax->{node}/HORAX.DAT", "$case/HORAX.DAT") or die $!;
  make_path("$horax->{node}/HORAX.DAT");
  FakeCall($port, '2:5020/6100', 'pw6100');
  WaitForSessions($ours, 2);
  like(ReadFile($ours->{log}) // '',
       qr/horax: inbound session of \d+ s with 2:5020\/6100\.0 written to \Q$horax->{file}\E but not accounted: horax ended with 1: Error opening HORAX\.DAT$/m,
       'a failed horax: written, but not accounted') or diag(Show($ours));
  is(scalar @{History($horax) // []}, 2, 'both sessions are written');
};

# A session record of the history file: the address, the seconds and the
# direction, every other byte 0.
sub SessionRecord {
  my ($zone, $net, $node, $point, $seconds, $inbound) = @_;
  return pack('v4', $zone, $net, $node, $point) . "\0" x 4
      . pack('l<', $seconds) . "\0" x 10 . pack('v', $inbound ? 1 : 2)
      . "\0" x 72;
}

subtest 'each session is accounted from the file it was written to' => sub {
  my $case = NewCase('history');
  my $horax = MakeHoraxNode($case, rules => ['LIMITALL ALL 1000000']);
  # An old session of 2:5030/7 in the history file horax reads (SYSPATH);
  # the hook still has the setting of earlier versions, the node directory.
  WriteFile("$horax->{history}/T-HIST.\$01",
            pack('v', 241) . SessionRecord(2, 5030, 7, 0, 600, 1));
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, horax => HookVars($horax, history => $horax->{node}),
      links => [['2:5020/1000', undef, 'pw1000']]));
  for my $call (1 .. 3) {
    FakeCall($port, '2:5020/1000', 'pw1000');
    WaitForSessions($ours, $call);
  }
  my $log = ReadFile($ours->{log}) // '';
  my $history = History($horax) // [];
  is_deeply([map { "$_->[0] $_->[2]" } @$history],
            ['2:5030/7.0 in', map { '2:5020/1000.0 in' } 1 .. 3],
            'the sessions are written to the file horax reads')
      or diag(Show($ours));
  my $seconds = 0;
  $seconds += $_->[1] for @$history[1 .. $#$history];
  is_deeply(Totals($horax), {'2:5020/1000.0' => [$seconds, 0, $seconds]},
            'HORAX.DAT holds each of them, and the old session never');
  ok(!-e "$horax->{node}/T-HIST.\$01",
     'nothing is written where horax-history points');
  is(scalar(() = $log =~ /horax: inbound session of \d+ s with 2:5020\/1000\.0 written to \Q$horax->{file}\E and handed to horax 1$/mg),
     3, "binkd's log names the file written");
  is(scalar(() = $log =~ /horax: perl-var horax-history \Q$horax->{node}\E is not read any more: each session is written to the history file that horax 1 reads, SYSPATH of HORAX.CTL in \Q$horax->{node}\E$/mg),
     1, "binkd's log says once that horax-history is not read");
};

subtest 'a list is the file its name opens; one HORAX.LIM does not name is told at every login' => sub {
  my $case = NewCase('list-names');
  my $horax = MakeHoraxNode($case, in_node => 1,
      rules => ['!LIST FREQ.LST', 'LIMITALL ALL 1000000']);
  WriteFile("$horax->{node}/FREQ.LST", "All\r\n !2:5020/6401.0\r\n");
  WriteFile("$horax->{node}/BAN.LST", " 2:5020/6402.0\r\n");
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port,
      horax => HookVars($horax, lists => './FREQ.LST,BAN.LST'),
      links => [['2:5020/6401', undef, 'pw6401'],
                ['2:5020/6402', undef, 'pw6402']]));
  my @answers;
  for my $call (['2:5020/6401', 'pw6401'], ['2:5020/6402', 'pw6402']) {
    push @answers, FakeCall($port, @$call);
    WaitForSessions($ours, scalar @answers);
  }
  my $log = ReadFile($ours->{log}) // '';
  like($answers[0][-1] // '', qr/time limit reached/,
       'an address the negated list, named ./FREQ.LST, does not allow is '
       . 'refused') or diag(Show($ours));
  like($log, qr/horax: refused: 2:5020\/6401\.0 is not allowed by \.\/FREQ\.LST$/m,
       "binkd's log names it and the list");
  like($answers[1][-1] // '', qr/^(OK|EOB)/,
       'the list HORAX.LIM does not name refuses nobody');
  my $unnamed = 'BAN\.LST is no list of HORAX\.LIM \(no LIST or !LIST line '
      . 'names it\): it is not read\.';
  like($log, qr/horax: horax-gate: $unnamed$/m,
       '... which binkd\'s log tells at a refusal');
  like($log, qr/horax: let in unchecked: horax-gate ended with 2: $unnamed$/m,
       '... and at a login let in');
  is(scalar(() = $log =~ /$unnamed$/mg), 2, '... at every login');
};

subtest 'a binkd run by root makes no file in the node directory of another user' => sub {
  plan skip_all => 'the tests do not run as root, so no node directory can '
      . 'be given to another user' unless $> == 0;
  my $case = NewCase('root');
  my $horax = MakeHoraxNode($case, in_node => 1,
      rules => ['LIST OVER.LST', 'LIMITALL ALL 1000000']);
  my $node = $horax->{node};
  chown 65534, 65534, $node, glob("$node/*") or die "chown: $!";
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, horax => HookVars($horax, lists => 'OVER.LST'),
      links => [['2:5020/6300', undef, 'pw6300']]));
  my $answers = FakeCall($port, '2:5020/6300', 'pw6300');
  WaitForSessions($ours, 1);
  my $log = ReadFile($ours->{log}) // '';
  like($answers->[-1] // '', qr/^(OK|EOB)/, 'the session goes on');
  like($log, qr/horax: inbound session of \d+ s with 2:5020\/6300\.0 not accounted: horax-session ended with 1: The node directory belongs to (\S+): run this as \1, not as root \(runuser -u \1 -- horax-session --account 1 2:5020\/6300\.0 \d+ in\); nothing was changed\.$/m,
       "binkd's log says as whom to run it") or diag(Show($ours));
  ok(!-e "$node/$_", "no $_") for ('T-HIST.$01', 'HORAX.DAT', 'HORAX.LOG');
  opendir my $dir, $node or die "$node: $!";
  my @root_owned = grep { !/\A\.\.?\z/ && (lstat "$node/$_")[4] != 65534 }
      readdir $dir;
  closedir $dir;
  is_deeply(\@root_owned, [], 'every file of the node is still its owner\'s');
};

subtest 'a horax-gate that ignores TERM is killed, and the node stays open' => sub {
  my $case = NewCase('stuck-gate');
  my $horax = MakeHoraxNode($case, rules => ['LIST OVER.LST', 'LIMITALL ALL 1000000']);
  my $pids = "$case/pids";
  push @pid_files, $pids;
  # It leaves a process of its own holding its output, too.
  my $bin = MakeBin($case, 'horax-gate' => "trap '' TERM\n"
      . "echo \$\$ >>'$pids'\nsleep 60 & echo \$! >>'$pids'\nexec sleep 60");
  my $port = FreePort();
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port,
      horax => HookVars($horax, bin => $bin, timeout => 1,
                        lists => 'OVER.LST'),
      links => [['2:5020/6200', undef, 'pw6200']]));
  my $answers = FakeCall($port, '2:5020/6200', 'pw6200');
  WaitForSessions($ours, 1);
  like($answers->[-1] // '', qr/^(OK|EOB)/, 'the remote is let in');
  like(ReadFile($ours->{log}) // '',
       qr/horax: let in unchecked: horax-gate ran out of its 1 seconds; it ignored TERM and was killed/,
       "binkd's log says why") or diag(Show($ours));
  is_deeply([map { $_->[0] } @{History($horax) // []}], ['2:5020/6200.0'],
            'the session is written');
  EndNoted();
};

subtest 'the monthly job: horax-month keeps the month, then resets' => sub {
  my $month = POSIX::strftime('%Y-%m', localtime(time - 86400));
  # [what, what is done to the node first, the report kept (RESET runs),
  #  or undef (no RESET)]
  my @cases = (
      ['STAT fails', sub { make_path("$_[0]/HORAX.STA") }, undef],
      ['the month was closed before',
       sub { WriteFile("$_[0]/stat-$month.sta", '') }, "stat-$month-2.sta"],
      ['all is well', sub {}, "stat-$month.sta"],
  );
  for my $c (@cases) {
    my ($what, $prepare, $report) = @$c;
    (my $name = "month $what") =~ s/\W+/-/g;
    my $dir = NewCase($name);
    my $node = MakeHoraxNode($dir, in_node => 1,
        rules => ['LIST OVER.LST', 'LIMITALL ALL -1'])->{node};
    my $setup = StartProcess("$dir/setup.out", '/bin/sh', '-c',
        "cd '$node' && '$programs/horax-session' --account 1 'T-HIST.\$01' "
        . '2:5020/1 5 in');
    is(WaitProcess($setup, 20), 0, "$what: a session accounted")
        or diag(ReadFile("$dir/setup.out"));
    my $totals = ReadFile("$node/HORAX.DAT");
    $prepare->($node);
    my $run = StartProcess("$dir/job.out", "$programs/horax-month", $node);
    my $status = WaitProcess($run, 20);
    my $said = ReadFile("$dir/job.out") // '';
    if (defined $report) {
      is($status, 0, "$what: ends with 0") or diag($said);
      ok(!-e "$node/HORAX.DAT" && !-e "$node/OVER.LST", "$what: RESET ran");
      ok(-s "$node/$report", "$what: the table is kept as $report");
    } else {
      isnt($status, 0, "$what: fails");
      like($said, qr/HORAX\.DAT is kept/, "$what: says so");
      is(ReadFile("$node/HORAX.DAT"), $totals, "$what: HORAX.DAT is kept");
      ok(-e "$node/OVER.LST", "$what: no RESET");
    }
  }
};

subtest 'addresses over their limits are refused at their next login' => sub {
  my $case = NewCase('limits');
  my $horax = MakeHoraxNode($case, in_node => 1, rules => [
      'LIST HORAX.LST', 'LIMITALL ALL 1000000',
      # 3000 goes on OVER.LST with its first session.
      'LIST OVER.LST', 'LIMITALL 3000 -1',
      # A group entry, prefixed and abbreviated: net 5030 is refused once
      # anybody has been accounted.
      'PREFIX HOLD', 'GROUPALL :5030/* -1', 'PREFIX',
      # 4000 is taken off the negated FREE.LST with its first session.
      '!LIST FREE.LST', 'LIMITALL 4000 -1']);
  my $port = FreePort();
  my %remote = map { $_ => FreePort() } qw(3000 4000 5000 7);
  my $address = sub { $_[0] eq '7' ? '2:5030/7' : "2:5020/$_[0]" };
  my $ours = StartServer(MakeNode($case, 'a', address => '2:5020/1234',
      port => $port, lines => ExampleLines($horax, 'OVER.LST,FREE.LST'),
      links => [map { [$address->($_), $remote{$_}, "pw$_"] } keys %remote]));
  my %node;
  for my $r (keys %remote) {
    $node{$r} = MakeNode($case, "r$r", address => $address->($r),
        port => $remote{$r}, links => [['2:5020/1234', $port, "pw$r"]]);
  }
  my $refusals = sub {
    my $text = ReadFile($node{$_[0]}{log}) // '';
    return scalar(() = $text =~ /rerror: time limit reached/g);
  };

  # One call after the other, each accounted before the next one starts.
  my $sessions = 0;
  my $call = sub {
    Poll($node{$_[0]}, '2:5020/1234');
    WaitForSessions($ours, ++$sessions);
  };

  # The first round: nobody is over a limit yet.
  $call->($_) for qw(3000 4000 5000);
  is($refusals->($_), 0, "$_ is let in at first") for qw(3000 4000 5000);
  is(ReadFile("$horax->{node}/OVER.LST"), " 2:5020/3000.0\r\nHOLD  :5030/*\r\n",
     'OVER.LST: 3000 and net 5030');
  is(ReadFile("$horax->{node}/FREE.LST"), "All\r\n !2:5020/4000.0\r\n",
     'FREE.LST: everybody but 4000');

  # The second round: those over their limits are refused.
  $call->($_) for qw(3000 4000 5000 7);
  is($refusals->('3000'), 1, '3000, on the plain list, is refused');
  is($refusals->('4000'), 1, '4000, not allowed by the negated list, is refused');
  is($refusals->('7'), 1, '2:5030/7, in the group entry, is refused');
  is($refusals->('5000'), 0, '5000, under its limits, is let in');
  my $log = ReadFile($ours->{log}) // '';
  like($log, qr/horax: refused: 2:5020\/3000\.0 is on OVER\.LST/,
       "binkd's log names the address and the list") or diag(Show($ours));
  like($log, qr/horax: refused: 2:5020\/4000\.0 is not allowed by FREE\.LST/,
       '... for the negated list too');
  is_deeply([map { $_->[0] } @{History($horax) // []}],
            ['2:5020/3000.0', '2:5020/4000.0', '2:5020/5000.0',
             '2:5020/5000.0'],
            'refused sessions are not accounted');

  # Our own call of an address over its limit ends after the login.
  StartServer($node{3000});
  Poll($ours, '2:5020/3000');
  WaitForSessions($node{3000}, 1);
  is($refusals->('3000'), 2, 'our call of 3000 is refused as well')
      or diag(Show($node{3000}));

  # The monthly job, horax-month, starts a new month.
  my $job = StartProcess("$case/month.out", "$programs/horax-month",
                         $horax->{node});
  is(WaitProcess($job, 20), 0, 'the monthly job ends with 0')
      or diag(ReadFile("$case/month.out"));
  my @kept = glob("$horax->{node}/stat-*.sta");
  is(scalar @kept, 1, "last month's table is kept");
  ok(!-e "$horax->{node}/OVER.LST", 'OVER.LST is gone');
  is(ReadFile("$horax->{node}/FREE.LST"), "All\r\n", 'FREE.LST allows all');
  $call->('3000');
  is($refusals->('3000'), 2, 'in the new month 3000 is let in again');
};

done_testing();
