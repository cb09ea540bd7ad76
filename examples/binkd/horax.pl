# horax.pl - binkd's Perl hooks for HORAX.
#
# After every session binkd runs, the session is written into the history
# file that "horax TASK" reads (SYSPATH of HORAX.CTL) and handed to horax,
# both by one run of "horax-session --account TASK" under HORAX's node
# lock; after every login, horax-gate decides whether an address the node
# enforces a list for is over its limit, and such a session is refused with
# the reason "time limit reached". Nothing in this file needs editing:
# binkd.cfg configures it with perl-var lines (see horax.inc beside this
# file):
#
#   perl-hooks /usr/share/horax/binkd/horax.pl
#   perl-strict
#   perl-var horax-node /var/lib/ftn/horax   HORAX's node directory (needed)
#   perl-var horax-bin /usr/bin              horax, horax-session, horax-gate
#   perl-var horax-task 1                    HORAX's task number, 0 to 255
#   perl-var horax-lists OVER.LST,FREE.LST   the lists to enforce, with
#                                            commas (default: none); lists
#                                            of HORAX.LIM, by any name
#   perl-var horax-timeout 30                seconds horax-gate may take;
#                                            horax-session --account gets 60
#                                            more (it waits up to 60 seconds
#                                            for the node directory)
#
# The history file is the one horax reads, never a second setting: the
# perl-var horax-history of earlier versions is not read (binkd's log says
# so once at its start when it is still set).
#
# What is written: every session that got past the login, with exactly
# one address. For a call we made, the node we called; for an inbound
# session the first address the remote presented that has a password in
# binkd's node list, and only when the session was password-protected. A
# session refused here is not written; a session that failed after the
# login is. horax then accounts it as the rules of HORAX.LIM say, which may
# be not at all; HORAX's log tells.
#
# Checked at login: every address the remote presented, and the node we
# called, in one run of horax-gate; a remote that presents more than 256
# addresses is refused unchecked. A list of horax-lists that HORAX.LIM does
# not name is read by nobody: binkd's log says so at every login, and the
# other lists still refuse.
#
# Failures leave the node open: when a program cannot be started, fails or
# runs out of time, the session goes on (or stays unaccounted) and binkd's
# log says why. A binkd run by root in the node directory of another user
# (a test call with "binkd -p") makes no file there: horax-session refuses,
# and the log shows its line, which says as whom to run it.
#
# Unix only: programs are started with fork and exec, never through a
# shell, each with a time bound after which it is ended (TERM, then KILL).
# The hook waits for a program's output to end and then for the program,
# never longer than its bound; it costs what the programs take to run.

use strict;
use warnings;

use Fcntl qw(O_RDONLY);
use POSIX ();
use Time::HiRes ();

# Set by binkd.
our (%config, %node, @he, $call, $start, $secure, $SECURE, $addr);

# The state of the session in this process: binkd runs every session in a
# process (or thread) of its own.
my $called;        # the node we called, from on_call
my $logged_in = 0; # after_handshake was reached
my $refused = 0;   # after_handshake refused the session

my $kOutputKept = 2000;    # bytes of a program's output kept for the log
my $kMaxPresented = 256;   # addresses a remote may present to be checked
my $kNodeLockWait = 60;    # seconds horax waits for the node directory
my $kTermGrace = 2;        # seconds between TERM and KILL
my $kKillWait = 2;         # seconds a killed program is waited for
my $kLookAfter = 1;        # seconds between looks at a program whose
                           # output another process holds open
my $kLongestPause = 0.05;  # seconds between looks at a program's end

# binkd's log levels: 1 errors, 2 what a session leads to, 3 details.
sub Note {
  my ($level, $text) = @_;
  $text =~ s/[^\x20-\x7e]/?/g;
  Log($level, "horax: $text");
}

# The settings from binkd.cfg; undef and a logged reason when they are not
# usable.
sub Settings {
  my %s;
  $s{node} = $config{'horax-node'};
  if (!defined $s{node} || $s{node} eq '') {
    Note(1, 'perl-var horax-node is not set; HORAX does nothing');
    return undef;
  }
  $s{bin} = $config{'horax-bin'};
  $s{bin} = '/usr/bin' if !defined $s{bin} || $s{bin} eq '';
  my $task = $config{'horax-task'};
  $task = 1 if !defined $task || $task eq '';
  if ($task !~ /\A[0-9]{1,3}\z/ || $task > 255) {
    Note(1, "perl-var horax-task $task is no number from 0 to 255; "
         . 'HORAX does nothing');
    return undef;
  }
  $s{task} = $task + 0;
  my $timeout = $config{'horax-timeout'};
  $timeout = 30 if !defined $timeout || $timeout eq '';
  if ($timeout !~ /\A[0-9]{1,4}\z/ || $timeout < 1) {
    Note(1, "perl-var horax-timeout $timeout is no number of seconds; "
         . 'using 30');
    $timeout = 30;
  }
  $s{timeout} = $timeout + 0;
  my $lists = $config{'horax-lists'};
  $s{lists} = [grep { $_ ne '' } split /,/, (defined $lists ? $lists : '')];
  return \%s;
}

# Once, when binkd starts: a setting of earlier versions that is not read
# any more.
sub on_start {
  my $history = $config{'horax-history'};
  return 1 unless defined $history && $history ne '';
  my $task = $config{'horax-task'};
  $task = 1 if !defined $task || $task eq '';
  my $node = $config{'horax-node'};
  $node = '(perl-var horax-node)' if !defined $node || $node eq '';
  Note(1, "perl-var horax-history $history is not read any more: each "
       . "session is written to the history file that horax $task reads, "
       . "SYSPATH of HORAX.CTL in $node");
  return 1;
}

# Seconds the program may run: the accounting waits for the node
# directory first, as horax does.
sub TimeBound {
  my ($s, $name) = @_;
  return $name eq 'horax-session' ? $s->{timeout} + $kNodeLockWait
                                  : $s->{timeout};
}

# The address as zone:net/node.point when it has exactly the shape
# zone:net/node[.point] with every number up to 65535; undef for anything
# else. A domain behind "@" is dropped, whatever its printable characters:
# HORAX knows no domains, and an address a remote presents with a domain of
# its own choosing is checked all the same.
sub StrictAddress {
  my ($text) = @_;
  return undef unless defined $text;
  return undef unless $text =~
      m{\A([0-9]{1,5}):([0-9]{1,5})/([0-9]{1,5})(?:\.([0-9]{1,5}))?(?:@[\x21-\x3F\x41-\x7E]+)?\z};
  for my $number ($1, $2, $3, $4) {
    return undef if defined $number && $number > 65535;
  }
  return "$1:$2/$3." . (defined $4 ? $4 : 0);
}

sub HasPassword {
  my ($address) = @_;
  return 0 unless defined $address;
  return 0 unless exists $node{$address} && ref $node{$address} eq 'HASH';
  my $password = $node{$address}{pwd};
  return defined $password && $password ne '' && $password ne '-';
}

# The address a session is charged to, or undef with the reason.
sub ChargedAddress {
  my ($called_node) = @_;
  if ($call) {
    my $address = StrictAddress($called_node);
    return ($address, undef) if defined $address;
    return (undef, 'the called address has no usable shape');
  }
  if (!defined $secure || !defined $SECURE || $secure != $SECURE) {
    return (undef, 'the session was not password-protected');
  }
  for my $presented (@he) {
    next unless HasPassword($presented);
    my $address = StrictAddress($presented);
    return ($address, undef) if defined $address;
  }
  return (undef, 'the remote presented no usable address with a password');
}

# The addresses to check at login, each once: those a session can be
# charged to first (the node we called, every presented address with a
# password), then every other presented one. The texts without the shape
# zone:net/node[.point] are returned apart: they cannot be checked.
sub AddressesToCheck {
  my ($called_node) = @_;
  my (@chargeable, @others, @unusable, %seen);
  my @candidates = map { [$_, HasPassword($_)] } @he;
  unshift @candidates, [$called_node, 1] if $call;
  for my $candidate (@candidates) {
    my ($text, $chargeable) = @$candidate;
    my $address = StrictAddress($text);
    if (!defined $address) {
      push @unusable, defined $text ? $text : '(none)';
      next;
    }
    next if $seen{$address}++;
    push @{$chargeable ? \@chargeable : \@others}, $address;
  }
  return ([@chargeable, @others], \@unusable);
}

# --- running a program ---------------------------------------------------
#
# SpawnProgram starts it with SIGCHLD blocked, so that binkd's own handler
# does not collect it first; CollectProgram reads its output until the end
# of the output and then collects it, up to a deadline; EndProgram ends one
# past its deadline; CloseProgram gives back the pipe and the signal mask.

# The descriptors above 2 that this process has open: binkd's sockets and
# files, which a program must not get. Linux lists them; elsewhere every
# number up to 1023 is taken.
sub OpenDescriptors {
  opendir(my $fds, '/proc/self/fd') or return (3 .. 1023);
  my @open = grep { /\A[0-9]+\z/ && $_ > 2 } readdir $fds;
  closedir $fds;
  return @open;
}

# Starts the program of the settings' bin directory with the arguments in
# the node directory, without a shell, its output into a pipe. Returns the
# running program, or undef and why it did not start.
#
# All the child needs is made before the fork: after it, every page of
# memory the child writes is copied, which costs more than the program's
# run, so the child only makes system calls before exec. Signals binkd
# handles are reset by exec; those it ignores (SIGPIPE) stay ignored, which
# changes nothing here: the pipe is read to its end.
sub SpawnProgram {
  my ($s, $name, @args) = @_;
  my @argv = ("$s->{bin}/$name", @args);
  return (undef, "$argv[0] is no program") unless -f $argv[0] && -x _;
  my $node = $s->{node};
  pipe(my $reader, my $writer) or return (undef, "no pipe: $!");
  my $null;
  if (!sysopen($null, '/dev/null', O_RDONLY)) {
    my $why = "cannot open /dev/null: $!";
    close $reader;
    close $writer;
    return (undef, $why);
  }
  my ($null_fd, $out_fd) = (fileno($null), fileno($writer));
  my @inherited = OpenDescriptors();
  my $no_signals = POSIX::SigSet->new();
  my $set_mask = POSIX::SIG_SETMASK();
  my $old_mask = POSIX::SigSet->new();
  POSIX::sigprocmask(POSIX::SIG_BLOCK(),
                     POSIX::SigSet->new(POSIX::SIGCHLD()), $old_mask);
  my $pid = fork();
  if ($pid == 0) {
    eval {
      POSIX::sigprocmask($set_mask, $no_signals);
      chdir $node or POSIX::_exit(126);
      POSIX::dup2($null_fd, 0);
      POSIX::dup2($out_fd, 1);
      POSIX::dup2($out_fd, 2);
      POSIX::close($_) for @inherited;
      exec { $argv[0] } @argv;
    };
    POSIX::_exit(127);
  }
  if (!defined $pid) {
    my $why = "cannot fork: $!";
    close $_ for $null, $writer, $reader;
    POSIX::sigprocmask($set_mask, $old_mask);
    return (undef, $why);
  }
  close $null;
  close $writer;
  return { name => $name, pid => $pid, reader => $reader, open => 1,
           output => '', old_mask => $old_mask };
}

# Collects the program when it has ended: its wait status; -1 when it is no
# child of ours any more (somebody else collected it); undef while it runs.
sub Reap {
  my ($child) = @_;
  my $got = waitpid($child->{pid}, POSIX::WNOHANG());
  return $? if $got == $child->{pid};
  return -1 if $got == -1 && !$!{EINTR};
  return undef;
}

# Reads what the program wrote, without waiting; notes the end of its
# output.
sub ReadOutput {
  my ($child) = @_;
  my $got = sysread($child->{reader}, my $chunk, 4096);
  if (!defined $got) {
    return if $!{EINTR} || $!{EAGAIN};
    $child->{open} = 0;
  } elsif ($got == 0) {
    $child->{open} = 0;
  } elsif (length $child->{output} < $kOutputKept) {
    $child->{output} .= $chunk;
  }
}

# Takes what is left in the pipe of a program that has ended, without
# waiting for the processes it may have left holding the pipe.
sub DrainOutput {
  my ($child) = @_;
  my $bits = '';
  vec($bits, fileno($child->{reader}), 1) = 1;
  while ($child->{open} && select(my $ready = $bits, undef, undef, 0) > 0) {
    ReadOutput($child);
  }
}

# Waits until the program has ended or the deadline has passed: first for
# the end of its output (select wakes at once when output comes or the pipe
# closes), then for the program itself, which has then closed its output
# and is ending. Returns the wait status; -1 when somebody else collected
# it; undef when the deadline passed first.
sub CollectProgram {
  my ($child, $deadline) = @_;
  my $bits = '';
  vec($bits, fileno($child->{reader}), 1) = 1;
  my $look_after = 0.05;
  while ($child->{open}) {
    my $left = $deadline - Time::HiRes::time();
    return undef if $left <= 0;
    my $wait = $left < $look_after ? $left : $look_after;
    my $ready = select(my $readable = $bits, undef, undef, $wait);
    if ($ready > 0) {
      ReadOutput($child);
    } elsif ($ready < 0) {
      $child->{open} = 0 unless $!{EINTR};
    } else {
      # The output is still open: the program may have ended and left a
      # process of its own holding it.
      my $status = Reap($child);
      if (defined $status) {
        DrainOutput($child);
        return $status;
      }
      $look_after *= 2;
      $look_after = $kLookAfter if $look_after > $kLookAfter;
    }
  }
  # Between the end of the output and the end of the program lies its exit,
  # a few milliseconds at most: pauses of up to a millisecond for the first
  # tenth of a second, then growing (a program that closed its output and
  # goes on), up to the deadline.
  my $closed = Time::HiRes::time();
  my $pause = 0.0002;
  while (1) {
    my $status = Reap($child);
    return $status if defined $status;
    my $now = Time::HiRes::time();
    my $left = $deadline - $now;
    return undef if $left <= 0;
    Time::HiRes::sleep($pause < $left ? $pause : $left);
    my $longest = $now - $closed < 0.1 ? 0.001 : $kLongestPause;
    $pause *= 2;
    $pause = $longest if $pause > $longest;
  }
}

# Ends a program that ran out of its time: TERM, a grace, then KILL, and
# waits a bounded time for it to go. Returns its wait status (-1 or undef
# as CollectProgram) and how it ended.
sub EndProgram {
  my ($child) = @_;
  kill 'TERM', $child->{pid};
  my $status = CollectProgram($child, Time::HiRes::time() + $kTermGrace);
  return ($status, 'it was ended') if defined $status;
  kill 'KILL', $child->{pid};
  $status = CollectProgram($child, Time::HiRes::time() + $kKillWait);
  return ($status, 'it ignored TERM and was killed') if defined $status;
  return (undef, "it did not end when killed and was left behind "
                 . "(pid $child->{pid})");
}

sub CloseProgram {
  my ($child) = @_;
  close $child->{reader};
  POSIX::sigprocmask(POSIX::SIG_SETMASK(), $child->{old_mask});
}

# Runs the program of the settings' bin directory with the arguments, in
# the node directory, for at most its time bound. Returns (exit code or
# undef, text, output): the text is the program's output, or why it has no
# exit code; the output is what it wrote in any case.
sub RunProgram {
  my ($s, $name, @args) = @_;
  my ($child, $why) = SpawnProgram($s, $name, @args);
  return (undef, $why, '') unless $child;
  my $seconds = TimeBound($s, $name);
  my $status = CollectProgram($child, Time::HiRes::time() + $seconds);
  my $ended;
  ($status, $ended) = EndProgram($child) unless defined $status;
  CloseProgram($child);
  my $output = substr($child->{output}, 0, $kOutputKept);
  $output =~ s/\s+\z//;
  return (undef, "$name ran out of its $seconds seconds; $ended", $output)
      if defined $ended;
  return (undef, "$name ended unseen: another handler collected it", $output)
      if $status == -1;
  return (undef, "$name ended by signal " . ($status & 127), $output)
      if $status & 127;
  my $code = $status >> 8;
  return (undef, "$name could not be started in $s->{node}", $output)
      if $code == 126 || $code == 127;  # no such directory, exec failed
  return ($code, $output, $output);
}

# The first or the last line of a program's output, for the log: horax
# says what went wrong after its banner, the others before their usage.
sub FirstLine {
  my ($output) = @_;
  my @lines = grep { /\S/ } split /\r?\n/, $output;
  return @lines ? $lines[0] : '(no output)';
}

sub LastLine {
  my ($output) = @_;
  my @lines = grep { /\S/ } split /\r?\n/, $output;
  return @lines ? $lines[-1] : '(no output)';
}

# The lines of a program's output before its usage text, if any.
sub LinesBeforeUsage {
  my ($output) = @_;
  my @lines;
  for my $line (grep { /\S/ } split /\r?\n/, $output) {
    last if $line =~ /\AUsage: /;
    push @lines, $line;
  }
  return @lines;
}

sub on_call {
  $called = $addr;
  $logged_in = 0;
  $refused = 0;
  return 1;
}

sub after_handshake {
  if (!$call) {
    $called = undef;
  } elsif (!defined $called) {
    $called = $addr;
  }
  $logged_in = 1;
  $refused = 0;
  my $s = Settings() or return '';
  return '' unless @{$s->{lists}};
  # An address over its limit gets in neither behind other AKAs nor
  # without its password: every presented address is checked, and the
  # node we called.
  if (@he > $kMaxPresented) {
    $refused = 1;
    Note(2, 'refused: the remote presented ' . scalar(@he)
         . " addresses, more than the $kMaxPresented that are checked");
    return 'too many addresses';
  }
  my ($check, $unusable) = AddressesToCheck($called);
  for my $text (@$unusable) {
    Note(3, 'not checked: ' . substr($text, 0, 40)
         . ' has not the shape zone:net/node[.point]');
  }
  if (!@$check) {
    Note(2, 'no address to check against the lists; let in');
    return '';
  }
  my ($code, $output) =
      RunProgram($s, 'horax-gate', @{$s->{lists}}, '--', @$check);
  if (defined $code && $code == 0) {
    Note(3, "let in: @$check");
    return '';
  }
  # horax-gate's lines: what it could not read (a list HORAX.LIM does not
  # name among them), then, when refused, the refusal.
  my @lines = LinesBeforeUsage($output);
  if (defined $code && $code == 1) {
    $refused = 1;
    my $refusal = @lines ? pop @lines : '(no output)';
    Note(1, "horax-gate: $_") for @lines;
    Note(2, "refused: $refusal");
    return 'time limit reached';
  }
  if (!defined $code) {
    Note(1, "let in unchecked: $output");
    return '';
  }
  my $first = @lines ? shift @lines : FirstLine($output);
  Note(1, "let in unchecked: horax-gate ended with $code: $first");
  Note(1, "horax-gate: $_") for @lines;
  return '';
}

sub after_session {
  my ($was_called, $was_logged_in, $was_refused) =
      ($called, $logged_in, $refused);
  ($called, $logged_in, $refused) = (undef, 0, 0);
  my $direction = $call ? 'out' : 'in';
  my $seconds = time() - (defined $start ? $start : time());
  $seconds = 0 if $seconds < 0;
  $seconds = 2147483647 if $seconds > 2147483647;
  if (!$was_logged_in) {
    Note(3, "${direction}bound session without login, not accounted");
    return;
  }
  if ($was_refused) {
    Note(3, 'refused session, not accounted');
    return;
  }
  my ($address, $why) = ChargedAddress($was_called);
  if (!defined $address) {
    Note(2, "${direction}bound session of $seconds s not accounted: $why");
    return;
  }
  my $session = "${direction}bound session of $seconds s with $address";
  my $s = Settings() or return;

  # Appending and accounting are one step, under HORAX's node lock: horax
  # accounts the newest record, so no other session may append between the
  # two. horax-session writes the history file that horax reads, and says
  # first whether, and where, it wrote the session.
  my ($code, $text, $output) =
      RunProgram($s, 'horax-session', '--account', $s->{task}, $address,
                 $seconds, $direction);
  my ($file) = FirstLine($output) =~
      /\A(?:In|Out)bound session of \d+ seconds with \S+ (?:written to new|appended to) (.+)\.\z/;
  if (defined $code && $code == 0 && defined $file) {
    Note(2, "$session written to $file and handed to horax $s->{task}");
  } elsif (defined $file) {
    Note(1, "$session written to $file but not accounted: "
         . (defined $code ? "horax ended with $code: " . LastLine($text)
                          : $text));
  } else {
    Note(1, "$session not accounted: horax-session "
         . (defined $code ? "ended with $code: " . FirstLine($text) : $text));
  }
}

1;
