@echo off
rem MONTH.BAT: HORAX's monthly job, run by the Task Scheduler every hour.
rem horax-month closes the month of the node directory once it is due
rem (the period began before this month): the report and the log are kept
rem as stat-YYYY-MM.sta and log-YYYY-MM.log, then the limits are reset.
rem Its line, when it has one, is added to MONTH.TXT in the node directory.
set NODE=C:\FIDO\HORAX
C:\FIDO\BIN\horax-month.exe --due %NODE% >> %NODE%\MONTH.TXT
if errorlevel 1 echo horax-month failed: see MONTH.TXT >> %NODE%\HORAXERR.TXT
