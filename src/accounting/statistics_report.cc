// WriteStatistics and the layout of its rows.
#include "accounting/statistics_report.h"

#include <cstdlib>
#include <cstring>

#include "accounting/totals_reader.h"
#include "platform/whole_file.h"
#include "runtime/event_log.h"
#include "runtime/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// Report text is gathered up to this size before a write. A row of the usual 60 characters and its
// line end take 62 bytes, so a write carries about a thousand rows.
constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kReportWriteError = "Error writing HORAX.STA";
constexpr std::string_view kCreateError =
    "Error creating HORAX.STA to create stat.";

char* PutBar(char* out) {
  out[0] = ' ';
  out[1] = '|';
  return out + 2;
}

// The longest row: an address of 23 characters and minutes of 9.
constexpr std::size_t kMaxRow = 96;

// `n` characters of `text` right-aligned in a field of at least `width`.
char* PutRightAligned(char* out, const char* text, std::size_t n,
                      std::size_t width) {
  // A text wider than its field is written whole and pushes the rest of the row to the right; no
  // digit is ever cut off.
  if (n < width) {
    std::memset(out, ' ', width - n);
    out += width - n;
  }
  std::memcpy(out, text, n);
  return out + n;
}

// Minutes right-aligned in `width`, ":", seconds in two digits; a negative
// counter shows "-" in front of the minutes of its magnitude.
char* PutMinutes(char* out, std::int32_t seconds, std::size_t width) {
  // Widened before the sign is dropped, because the magnitude of the lowest 32-bit value,
  // 2147483648, does not fit in 32 bits.
  std::uint64_t magnitude = static_cast<std::uint64_t>(
      std::llabs(static_cast<std::int64_t>(seconds)));
  char minutes[24];
  char* end = minutes;
  // The sign is part of the minutes text, so it is aligned with the digits and survives when the
  // minutes are 0: -5 seconds become "-0:05".
  if (seconds < 0) *end++ = '-';
  end = PutDecimal(magnitude / 60, end);
  out = PutRightAligned(out, minutes, static_cast<std::size_t>(end - minutes),
                        width);
  *out++ = ':';
  *out++ = static_cast<char>('0' + magnitude % 60 / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

// Writes any row into `out`, which has room for kMaxRow characters;
// returns its end.
char* PutAnyRow(const TotalsRecord& record, char* out) {
  char address[kMaxAddressText];
  *out++ = '|';
  out = PutRightAligned(out, address, FormatAddressTo(record.address, address),
                        17);
  out = PutMinutes(PutBar(out), record.time_in, 7);
  out = PutMinutes(PutBar(out), record.time_out, 8);
  out = PutMinutes(PutBar(out), record.total_time, 10);
  return PutBar(out);
}

// A row whose texts all fit their fields, as nearly every row's do, written
// into a blank row from the right edge of each field; false, with nothing
// promised about `out`, when a text does not fit.
constexpr std::string_view kBlankRow =
    "|                  |       :   |        :   |          :   |";
// Offsets into kBlankRow. The 17 address characters fill 1 to 17, so 18 is the end that the point
// number is written back from.
constexpr std::size_t kAddressEnd = 18;
// The places of the three colons: minutes end just before them, seconds stand at +1 and +2. The
// first field runs from 20, behind the bar at 19, to 26.
constexpr std::size_t kMinutesEnd[3] = {27, 40, 55};
// These must stay equal to the widths PutAnyRow passes to PutMinutes, and kBlankRow must match
// both; otherwise the layout would depend on which function wrote the row.
constexpr std::size_t kMinutesWidth[3] = {7, 8, 10};

bool PutFittingRow(const TotalsRecord& record, char* out) {
  const NodeAddress& a = record.address;
  // The digits of four numbers and three separators. 12345:12345/123.5 makes 5 + 5 + 3 + 1 + 3 =
  // 17 and just fits; one more digit in the node does not.
  std::size_t address_length = DecimalLength(a.zone) + DecimalLength(a.net) +
                               DecimalLength(a.node) + DecimalLength(a.point) +
                               3;
  if (address_length > 17) return false;
  const std::int32_t counters[3] = {record.time_in, record.time_out,
                                    record.total_time};
  std::uint64_t minutes[3];
  for (int i = 0; i < 3; ++i) {
    // A negative counter takes one more place for its sign.
    if (counters[i] < 0) return false;
    minutes[i] = static_cast<std::uint64_t>(counters[i]) / 60;
    // For time_in, 599999999 seconds are 9999999 minutes, seven digits, and fit; one second more
    // makes 10000000 and goes to PutAnyRow.
    if (DecimalLength(minutes[i]) > kMinutesWidth[i]) return false;
  }
  // Brings the bars, colons and padding in one copy, so that only digits and the address
  // separators remain to be written.
  std::memcpy(out, kBlankRow.data(), kBlankRow.size());
  // The address is built from its last number to its first, each part starting where the one after
  // it begins. This right-aligns it without working out any padding.
  char* p = PutDecimalBackward(a.point, out + kAddressEnd);
  *--p = '.';
  p = PutDecimalBackward(a.node, p);
  *--p = '/';
  p = PutDecimalBackward(a.net, p);
  *--p = ':';
  PutDecimalBackward(a.zone, p);
  for (int i = 0; i < 3; ++i) {
    char* colon = out + kMinutesEnd[i];
    PutDecimalBackward(minutes[i], colon);
    unsigned seconds = static_cast<unsigned>(counters[i] % 60);
    colon[1] = static_cast<char>('0' + seconds / 10);
    colon[2] = static_cast<char>('0' + seconds % 10);
  }
  return true;
}

// When PutFittingRow gives up, PutAnyRow starts again at `out` and writes every character of the
// row itself. `out` needs room for kMaxRow, as the long form can be wider than kBlankRow.
char* PutRow(const TotalsRecord& record, char* out) {
  return PutFittingRow(record, out) ? out + kBlankRow.size()
                                    : PutAnyRow(record, out);
}

// "M:SS" or "-M:SS" as PutMinutes writes a counter, blanks around it: the
// minutes and seconds of its magnitude, a "-" in front when it is negative.
bool ParseMinutes(std::string_view text, std::int32_t* seconds) {
  text = Trimmed(text);
  // The sign is kept apart from the number, since in "-0:05" the minutes are 0 and could not carry
  // it.
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  std::size_t colon = text.find(':');
  // Exactly two characters must follow the colon, which makes the two reads below valid: "12:05"
  // has its colon at 2 and a size of 5. At most ten digits in front keep the 64-bit sums from
  // overflowing.
  if (colon == std::string_view::npos || colon == 0 || colon > 10 ||
      text.size() != colon + 3) {
    return false;
  }
  std::uint64_t minutes = 0;
  for (char c : text.substr(0, colon)) {
    if (c < '0' || c > '9') return false;
    minutes = minutes * 10 + static_cast<std::uint64_t>(c - '0');
  }
  char tens = text[colon + 1];
  char ones = text[colon + 2];
  if (tens < '0' || tens > '5' || ones < '0' || ones > '9') return false;
  std::uint64_t magnitude =
      minutes * 60 + static_cast<std::uint64_t>((tens - '0') * 10 + ones - '0');
  // The negative side reaches one further: "-35791394:08" is 2147483648 seconds and is taken as
  // the lowest value, while the same text without "-" is refused.
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return false;
  *seconds = static_cast<std::int32_t>(
      negative ? -static_cast<std::int64_t>(magnitude)
               : static_cast<std::int64_t>(magnitude));
  return true;
}

}  // namespace

std::string StatisticsRow(const TotalsRecord& record) {
  char row[kMaxRow];
  return std::string(row, PutRow(record, row));
}

// HORAX.DAT is opened first, so when it is missing the report is not touched. Every early return
// leaves `report` without a Commit, and the earlier HORAX.STA stays in place.
StatisticsResult WriteStatisticsReport(FileSystem& files, Clock& clock) {
  auto failed = [](StatisticsStep step, DosError error) {
    return StatisticsResult{error, step};
  };
  ScopedFile totals(files);
  DosError error =
      files.Open(kTotalsFileName, OpenMode::kReadOnly, totals.out());
  if (error != kOk) return failed(StatisticsStep::kOpenTotals, error);
  // Written whole beside it and renamed: a run that dies leaves the last
  // report, and a link under the name is replaced, never written through.
  WholeFileWriter report(files);
  error = report.Begin(kStatisticsFileName, WholeFileMode::kReplace,
                       TemporaryName::kFixed);
  if (error != kOk) return failed(StatisticsStep::kCreateReport, error);

  // Read once, so the date and the time in the title belong to the same moment even around
  // midnight.
  DateTime now = clock.Now();
  std::string text =
      Join({kStatisticsTitle, DateStamp(now), ", ", TimeStamp(now), "."});
  text += kLineEnd;
  text += kLineEnd;
  text += kStatisticsHeader;
  text += kLineEnd;
  // The size is looked at only after a row is added, so the text can pass kFlushSize by up to one
  // row and its line end.
  text.reserve(kFlushSize + kMaxRow + kLineEnd.size());
  TotalsReader reader(files, totals.get());
  TotalsRecord record;
  char row[kMaxRow + kLineEnd.size()];
  while (reader.Next(&record)) {
    // The line end is put into the row's own buffer, which has room for it, so each row costs a
    // single append.
    char* end = PutRow(record, row);
    std::memcpy(end, kLineEnd.data(), kLineEnd.size());
    text.append(row, end + kLineEnd.size());
    if (text.size() >= kFlushSize) {
      if (error = report.Write(text); error != kOk) {
        return failed(StatisticsStep::kWriteReport, error);
      }
      text.clear();
    }
  }
  // Has to come before Commit: a failed read also ends the loop, and the rows so far would
  // otherwise replace the last report as if they were complete.
  if (reader.error() != kOk) {
    return failed(StatisticsStep::kReadTotals, reader.error());
  }
  // The rest that never reached kFlushSize. For an empty HORAX.DAT this is the only write: title,
  // empty line and header.
  error = report.Write(text);
  if (error == kOk) error = report.Commit();
  if (error != kOk) {
    // A failed final write and a failed Commit arrive here together; naming_failed separates the
    // rename from trouble with the text.
    return failed(report.naming_failed() ? StatisticsStep::kNameReport
                                         : StatisticsStep::kWriteReport,
                  error);
  }
  // The report already has its name and HORAX.DAT was only read, so a failed close changes
  // nothing.
  IgnoreError(totals.Close());
  return StatisticsResult();
}

Outcome WriteStatistics(RunContext& run) {
  IgnoreError(run.console.WriteLine("Creating statistics."));
  const StatisticsResult result = WriteStatisticsReport(run.files, run.clock);
  std::string_view message;
  // A message is picked on success too, because `step` defaults to kOpenTotals; with the error kOk
  // it is not printed.
  switch (result.step) {
    case StatisticsStep::kOpenTotals:
      message = "Error opening HORAX.DAT to create stat.";
      break;
    case StatisticsStep::kReadTotals:
      message = "Error reading HORAX.DAT";
      break;
    case StatisticsStep::kCreateReport:
    case StatisticsStep::kNameReport:
      message = kCreateError;
      break;
    case StatisticsStep::kWriteReport:
      message = kReportWriteError;
      break;
  }
  return ReportIoError(run, result.error, message);
}

bool ParseStatisticsRow(std::string_view line, TotalsRecord* record) {
  // "|  address |  in |  out |  total |"
  std::vector<std::string_view> cells;
  std::size_t at = 0;
  // Runs once more at the very end, so the empty text behind the last bar becomes a cell. A row
  // thus splits into six: an empty one, four fields and an empty one.
  while (at <= line.size()) {
    std::size_t bar = line.find('|', at);
    if (bar == std::string_view::npos) bar = line.size();
    cells.push_back(line.substr(at, bar - at));
    at = bar + 1;
  }
  if (cells.size() != 6 || !cells[0].empty() || !Trimmed(cells[5]).empty()) {
    return false;
  }
  std::string_view address = Trimmed(cells[1]);
  // The address must format back to the same text, so only the spelling StatisticsRow uses is
  // accepted.
  if (!ParseStrictAddress(address, &record->address) ||
      FormatAddress(record->address) != address) {
    return false;
  }
  // A failure here can leave the address and the earlier counters already set in *record; it is to
  // be used only after true.
  return ParseMinutes(cells[2], &record->time_in) &&
         ParseMinutes(cells[3], &record->time_out) &&
         ParseMinutes(cells[4], &record->total_time);
}

bool ParseStatisticsReport(std::string_view content,
                           StatisticsReport* report) {
  *report = StatisticsReport();
  TextReader reader(content);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // The title is compared as a prefix since the date and time follow it; the header must match
  // whole.
  if (lines.size() < 3 || !lines[0].starts_with(kStatisticsTitle) ||
      lines[2] != kStatisticsHeader) {
    return false;
  }
  for (std::size_t i = 3; i < lines.size(); ++i) {
    TotalsRecord row;
    if (ParseStatisticsRow(lines[i], &row)) {
      report->rows.push_back(row);
    } else if (!Trimmed(lines[i]).empty()) {
      // Lines count from 1: the first one below the header has index 3 and is reported as 4. Such
      // lines do not make the report invalid.
      report->other_lines.push_back(static_cast<int>(i + 1));
    }
  }
  return true;
}

std::string KeptReportName(int year, int month, int copy) {
  return MonthlyCopyName("stat", year, month, copy, "sta");
}

}  // namespace horax
