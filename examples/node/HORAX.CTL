; HORAX.CTL - the settings of HORAX for the node 2:5020/1234.
; A line that starts with ";" is a comment. A setting is a keyword, one
; blank and the value. Write no comment behind a value: the blanks in
; front of the ";" would become part of the value.
;
; ADDRESS: the node's own address. Masks in HORAX.LIM take the zone, net
; and node that they leave out from it.
ADDRESS 2:5020/1234.0
;
; SYSPATH: the directory of the mailer's history files T-HIST.$NN.
; "." is the node directory itself; on a DOS-style node for example
; C:\TMAIL, on a Unix node for example /var/spool/mailer.
SYSPATH .
;
; FLAG: HORAX creates this file whenever it adds an entry to a list; the
; mailer's batch reloads the lists when it sees the file, then deletes it.
; Without a FLAG line no flag file is made.
FLAG LIMITS.FLG
;
; LOG: the event log that every run appends to (HORAX.LOG when not set).
LOG HORAX.LOG
