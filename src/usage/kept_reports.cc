// Reading kept HORAX.STA reports back.
#include "usage/kept_reports.h"

#include "accounting/statistics_report.h"
#include "platform/file_content.h"
#include "address/address.h"
#include "text/number.h"
#include "text/text_file.h"
#include "text/words.h"

namespace horax {
namespace {

// Only the beginning of the title line is compared, its leading blank included; what follows it
// differs from report to report.
constexpr std::string_view kTitle = " HORAX Statistics for ";

// "M:SS" or "-M:SS" as a row of HORAX.STA writes a counter: minutes and
// seconds of its magnitude, a "-" in front when it is negative.
bool ParseMinutes(std::string_view text, std::int32_t* seconds) {
  text = Trimmed(text);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  std::size_t colon = text.find(':');
  // At most ten digits of minutes are let through, so the sum below cannot overflow 64 bits.
  // Exactly two characters have to follow the colon, which also keeps the reads of tens and ones
  // inside the text: "1:5" is refused here.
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
  // For "95:07" this is 95 * 60 + 7 = 5707.
  std::uint64_t magnitude =
      minutes * 60 + static_cast<std::uint64_t>((tens - '0') * 10 + ones - '0');
  // The negative range reaches one further than the positive: "-35791394:08" is just accepted,
  // while "35791394:08" is not. The sign is then applied in 64 bits, where 2147483648 can still be
  // negated.
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return false;
  *seconds = static_cast<std::int32_t>(
      negative ? -static_cast<std::int64_t>(magnitude)
               : static_cast<std::int64_t>(magnitude));
  return true;
}

// "|  address |  in |  out |  total |"
bool ParseRow(std::string_view line, TotalsRecord* row) {
  std::vector<std::string_view> cells;
  std::size_t at = 0;
  // The loop also runs with at equal to the size, so a line that ends in a bar yields a last,
  // empty cell. A proper row has five bars and thus six cells, the outer two holding nothing of
  // the table.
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
  // The address has to read exactly as FormatAddress writes it, so another spelling of the same
  // address is refused instead of being taken for a row.
  if (!ParseStrictAddress(address, &row->address) ||
      FormatAddress(row->address) != address) {
    return false;
  }
  // A failure stops at the first bad counter and may leave the row partly filled, so the caller
  // must not use it after false.
  return ParseMinutes(cells[2], &row->time_in) &&
         ParseMinutes(cells[3], &row->time_out) &&
         ParseMinutes(cells[4], &row->total_time);
}

}  // namespace

bool ParseReport(std::string_view name, std::string_view content,
                 std::vector<TotalsRecord>* rows,
                 std::vector<Finding>* findings) {
  // Old rows are dropped even when the content is then refused, whereas findings are added to what
  // the caller already has.
  rows->clear();
  TextReader reader(content);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // The count is tested first, as lines[2] would not exist in a shorter text. The second line is
  // not looked at.
  if (lines.size() < 3 || !lines[0].starts_with(kTitle) ||
      lines[2] != kStatisticsHeader) {
    findings->push_back({std::string(name), 0, Severity::kWarning,
                         "is no report of horax STAT (its first lines are not "
                         "the title and the table's header): left out"});
    return false;
  }
  for (std::size_t i = 3; i < lines.size(); ++i) {
    TotalsRecord row;
    if (ParseRow(lines[i], &row)) {
      rows->push_back(row);
      continue;
    }
    // Blank lines are passed over silently; another line that is no row costs just itself and a
    // finding, and reading goes on.
    if (Trimmed(lines[i]).empty()) continue;
    findings->push_back({std::string(name), static_cast<int>(i + 1),
                         Severity::kWarning,
                         "is no row of the table (address, then minutes and "
                         "seconds in, out and in all): left out"});
  }
  return true;
}

std::vector<KeptReport> ReadKeptReports(FileSystem& files, const DateTime& now,
                                        std::vector<Finding>* findings) {
  std::vector<KeptReport> reports;
  int year = now.year;
  int month = now.month;
  // From twelve months back to this month.
  for (int i = 0; i < kKeptMonths; ++i) {
    // Stepping back a month at a time carries the year along: from January 2026 twelve steps lead
    // to January 2025.
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  // The <= gives one round more than kKeptMonths, the last one being the month of now itself.
  for (int i = 0; i <= kKeptMonths; ++i) {
    KeptReport report{year, month, KeptReportName(year, month), {}};
    std::string content;
    DosError error = ReadWholeFile(files, report.name, &content);
    if (error == kOk) {
      // When the content is refused, ParseReport has already added the finding, so nothing more is
      // said here.
      if (ParseReport(report.name, content, &report.rows, findings)) {
        reports.push_back(std::move(report));
      }
    } else if (error != kFileNotFound && error != kPathNotFound) {
      // A month without a report is normal and passes silently. Other errors are reported, and the
      // remaining months are still read.
      findings->push_back(
          {report.name, 0, Severity::kWarning,
           "cannot be read (DOS error " + Decimal(error) + "): left out"});
    }
    if (++month == 13) {
      month = 1;
      ++year;
    }
  }
  return reports;
}

}  // namespace horax
