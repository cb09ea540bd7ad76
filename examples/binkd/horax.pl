# horax.pl - binkd's Perl hooks for HORAX.
#
# After every session binkd runs, the session is written into HORAX's
# history file with horax-session and accounted with "horax TASK"; after
# every login, horax-gate decides whether an address the node enforces a
# list for is over its limit, and such a session is refused with the reason
# "time limit reached". Nothing in this file needs editing: binkd.cfg
# configures it with perl-var lines (see horax.inc beside this file):
#
#   perl-hooks /usr/share/horax/binkd/horax.pl
#   perl-strict
#   perl-var horax-node /var/lib/ftn/horax   HORAX's node directory (needed)
#   perl-var horax-history /var/lib/ftn/horax  SYSPATH of HORAX.CTL
#                                            (default: the node directory)
#   perl-var horax-bin /usr/bin              horax, horax-session, horax-gate
#   perl-var horax-task 1                    HORAX's task number, 0 to 255
#   perl-var horax-lists OVER.LST,FREE.LST   the lists to enforce, with
#                                            commas (default: none)
#   perl-var horax-timeout 30                seconds each program may take
#
# What is accounted: exactly one address per session that got past the
# login. For a call we made, the node we called; for an inbound session
# the first address the remote presented that has a password in binkd's
# node list, and only when the session was password-protected. A session
# refused here is not accounted; a session that failed after the login is.
#
# Failures leave the node open: when a program cannot be started, fails or
# runs out of time, the session goes on (or stays unaccounted) and binkd's
# log says why.
#
# Unix only: programs are started with fork and exec, never through a
# shell, each with a time bound after which it is ended.

use strict;
use warnings;

use Fcntl qw(:flock O_CREAT O_RDWR);
use POSIX ();
use Time::HiRes ();

# Set by binkd.
our (%config, %node, @he, $call, $start, $secure, $SECURE, $addr);

# The state of the session in this process: binkd runs every session in a
# process (or thread) of its own.
my $called;        # the node we called, from on_call
my $logged_in = 0; # after_handshake was reached
my $refused = 0;   # after_handshake refused the session

my $kLockName = 'horax-binkd.lock';
my $kOutputKept = 2000;    # bytes of a program's output kept for the log
my $kMaxDosName = 79;      # HORAX reads only this much of a file name
my $kMaxAddresses = 32;    # addresses handed to horax-gate at most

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
  $s{history} = $config{'horax-history'};
  $s{history} = $s{node} if !defined $s{history} || $s{history} eq '';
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

# The address as zone:net/node[.point] when it has exactly that shape (a
# domain behind "@" is dropped) with every number up to 65535; undef for
# anything else.
sub StrictAddress {
  my ($text) = @_;
  return undef unless defined $text;
  return undef unless $text =~
      m{\A([0-9]{1,5}):([0-9]{1,5})/([0-9]{1,5})(?:\.([0-9]{1,5}))?(?:@[A-Za-z0-9_]+)?\z};
  for my $number ($1, $2, $3, $4) {
    return undef if defined $number && $number > 65535;
  }
  return defined $4 ? "$1:$2/$3.$4" : "$1:$2/$3";
}

sub HasPassword {
  my ($address) = @_;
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

# Ends the process: TERM, a moment's grace, then KILL; collects it.
sub EndProcess {
  my ($pid) = @_;
  kill 'TERM', $pid;
  my $grace = Time::HiRes::time() + 2;
  while (Time::HiRes::time() < $grace) {
    return $? if waitpid($pid, POSIX::WNOHANG()) == $pid;
    Time::HiRes::sleep(0.02);
  }
  kill 'KILL', $pid;
  waitpid($pid, 0);
  return $?;
}

# Runs the program of the settings' bin directory with the arguments, in
# the node directory, without a shell, for at most the timeout. Returns
# (exit code or undef, text): the text is the program's output, or why it
# has no exit code.
sub RunProgram {
  my ($s, $name, @args) = @_;
  my $program = "$s->{bin}/$name";
  return (undef, "$program is no program") unless -f $program && -x _;
  pipe(my $reader, my $writer) or return (undef, "no pipe: $!");
  # binkd's own SIGCHLD handler must not collect our child first.
  my $chld = POSIX::SigSet->new(POSIX::SIGCHLD());
  my $old_mask = POSIX::SigSet->new();
  POSIX::sigprocmask(POSIX::SIG_BLOCK(), $chld, $old_mask);
  my $pid = fork();
  if (!defined $pid) {
    my $why = "cannot fork: $!";
    POSIX::sigprocmask(POSIX::SIG_SETMASK(), $old_mask);
    return (undef, $why);
  }
  if ($pid == 0) {
    eval {
      POSIX::sigprocmask(POSIX::SIG_SETMASK(), POSIX::SigSet->new());
      for my $signal (qw(TERM INT HUP PIPE CHLD ALRM USR1 USR2)) {
        $SIG{$signal} = 'DEFAULT';
      }
      chdir $s->{node} or POSIX::_exit(126);
      open STDIN, '<', '/dev/null';
      open STDOUT, '>&', $writer;
      open STDERR, '>&', $writer;
      # binkd's sockets and files stay with binkd.
      POSIX::close($_) for 3 .. 1023;
      exec { $program } $program, @args;
    };
    POSIX::_exit(127);
  }
  close $writer;
  my $output = '';
  my $deadline = Time::HiRes::time() + $s->{timeout};
  my ($status, $timed_out);
  my $open = 1;
  while (1) {
    if (waitpid($pid, POSIX::WNOHANG()) == $pid) {
      $status = $?;
      last;
    }
    if (Time::HiRes::time() >= $deadline) {
      $timed_out = 1;
      $status = EndProcess($pid);
      last;
    }
    if ($open) {
      my $bits = '';
      vec($bits, fileno($reader), 1) = 1;
      if (select(my $ready = $bits, undef, undef, 0.05) > 0) {
        my $got = sysread($reader, my $chunk, 4096);
        if ($got) {
          $output .= $chunk if length $output < $kOutputKept;
        } else {
          $open = 0;
        }
      }
    } else {
      Time::HiRes::sleep(0.01);
    }
  }
  if ($open) {  # what is left in the pipe, without waiting for more
    my $bits = '';
    vec($bits, fileno($reader), 1) = 1;
    while (select(my $ready = $bits, undef, undef, 0) > 0) {
      my $got = sysread($reader, my $chunk, 4096);
      last unless $got;
      $output .= $chunk if length $output < $kOutputKept;
    }
  }
  close $reader;
  POSIX::sigprocmask(POSIX::SIG_SETMASK(), $old_mask);
  $output = substr($output, 0, $kOutputKept);
  $output =~ s/\s+\z//;
  return (undef, "$name ran out of its $s->{timeout} seconds and was ended")
      if $timed_out;
  return (undef, "$name ended by signal " . ($status & 127))
      if $status & 127;
  my $code = $status >> 8;
  return (undef, "$name could not be started in $s->{node}")
      if $code == 126 || $code == 127;  # no such directory, exec failed
  return ($code, $output);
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
  # Every address the remote presented that has the strict shape, and the
  # node we called: an address over its limit gets in neither behind
  # another AKA nor without its password.
  my (@check, %seen);
  for my $candidate (($call ? ($called) : ()), @he) {
    my $address = StrictAddress($candidate);
    if (!defined $address) {
      my $shown = defined $candidate ? substr($candidate, 0, 40) : '(none)';
      Note(3, "not checked: $shown has not the shape zone:net/node[.point]");
      next;
    }
    push @check, $address unless $seen{$address}++;
  }
  if (@check > $kMaxAddresses) {
    Note(2, "checking the first $kMaxAddresses of " . scalar(@check)
         . ' addresses');
    splice @check, $kMaxAddresses;
  }
  if (!@check) {
    Note(2, 'no address to check against the lists; let in');
    return '';
  }
  my ($code, $output) =
      RunProgram($s, 'horax-gate', @{$s->{lists}}, '--', @check);
  if (defined $code && $code == 0) {
    Note(3, "let in: @check");
    return '';
  }
  if (defined $code && $code == 1) {
    $refused = 1;
    Note(2, 'refused: ' . FirstLine($output));
    return 'time limit reached';
  }
  Note(1, 'let in unchecked: '
       . (defined $code ? "horax-gate ended with $code: " . FirstLine($output)
                        : $output));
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
  my $s = Settings() or return;
  my $history = sprintf("%s/T-HIST.\$%02d", $s->{history}, $s->{task});
  if (length $history > $kMaxDosName) {
    Note(1, "not accounted: the history file $history is longer than "
         . "$kMaxDosName characters");
    return;
  }

  # Appending and accounting are one step: horax accounts the newest
  # record, so no other session may append between the two.
  my $lock_file = "$s->{history}/$kLockName";
  my $lock;
  if (!sysopen($lock, $lock_file, O_RDWR | O_CREAT, 0666)) {
    Note(1, "not accounted: cannot open $lock_file: $!");
    return;
  }
  my $deadline = Time::HiRes::time() + $s->{timeout};
  until (flock($lock, LOCK_EX | LOCK_NB)) {
    if (Time::HiRes::time() >= $deadline) {
      Note(1, "not accounted: $lock_file stayed locked for "
           . "$s->{timeout} seconds");
      close $lock;
      return;
    }
    Time::HiRes::sleep(0.02);
  }
  my ($code, $output) = RunProgram($s, 'horax-session', $history, $address,
                                   $seconds, $direction);
  if (!defined $code || $code != 0) {
    Note(1, "not accounted: horax-session "
         . (defined $code ? "ended with $code: " . FirstLine($output)
                          : $output));
    close $lock;
    return;
  }
  ($code, $output) = RunProgram($s, 'horax', $s->{task});
  close $lock;
  if (defined $code && $code == 0) {
    Note(2, "${direction}bound session of $seconds s with $address "
         . 'accounted');
  } else {
    Note(1, "${direction}bound session of $seconds s with $address written, "
         . 'but horax '
         . (defined $code ? "ended with $code: " . LastLine($output)
                          : $output));
  }
}

1;
