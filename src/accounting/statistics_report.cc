// WriteStatistics and the layout of its rows.
#include "accounting/statistics_report.h"

#include <cstdlib>

#include "accounting/totals_reader.h"
#include "config/event_log.h"
#include "config/failure_report.h"
#include "text/number.h"
#include "text/text_file.h"

namespace horax {
namespace {

constexpr std::size_t kFlushSize = 1 << 16;
constexpr std::string_view kWriteError = "Error writing HORAX.STA";

// `text` right-aligned in a field of at least `width` characters.
void AppendRightAligned(Str255& out, std::string_view text,
                        std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// Minutes right-aligned in `width`, ":", seconds in two digits; a negative
// counter shows "-" in front of the minutes of its magnitude.
void AppendMinutes(Str255& out, std::int32_t seconds, std::size_t width) {
  std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(seconds));
  Str255 minutes = Join({seconds < 0 ? "-" : "", Decimal(magnitude / 60)});
  AppendRightAligned(out, minutes, width);
  out += ':';
  out += TwoDigits(static_cast<unsigned>(magnitude % 60));
}

}  // namespace

Str255 StatisticsRow(const TotalsRecord& record) {
  Str255 row = "|";
  AppendRightAligned(row, FormatAddress(record.address), 17);
  row += " |";
  AppendMinutes(row, record.time_in, 7);
  row += " |";
  AppendMinutes(row, record.time_out, 8);
  row += " |";
  AppendMinutes(row, record.total_time, 10);
  row += " |";
  return row;
}

Outcome WriteStatistics(RunContext& run) {
  FileSystem& files = run.files;
  (void)run.console.WriteLine("Creating statistics.");
  ScopedFile totals(files);
  DosError error = files.Open(kTotalsFileName, OpenMode::kReadOnly, totals.out());
  if (Outcome o =
          ReportIoError(run, error, "Error opening HORAX.DAT to create stat.");
      o.ends()) {
    return o;
  }
  ScopedFile report(files);
  error = files.Open(kStatisticsFileName, OpenMode::kCreate, report.out());
  if (Outcome o =
          ReportIoError(run, error, "Error creating HORAX.STA to create stat.");
      o.ends()) {
    return o;
  }

  DateTime now = run.clock.Now();
  std::string text = Join({" HORAX Statistics for ", DateStamp(now), ", ",
                           TimeStamp(now), "."});
  text += kLineEnd;
  text += kLineEnd;
  text += kStatisticsHeader;
  text += kLineEnd;
  TotalsReader reader(files, totals.get());
  TotalsRecord record;
  while (reader.Next(&record)) {
    text += StatisticsRow(record);
    text += kLineEnd;
    if (text.size() >= kFlushSize) {
      if (Outcome o = ReportIoError(run, files.Write(report.get(), text),
                                    kWriteError);
          o.ends()) {
        return o;
      }
      text.clear();
    }
  }
  if (Outcome o = ReportIoError(run, reader.error(), "Error reading HORAX.DAT");
      o.ends()) {
    return o;
  }
  error = files.Write(report.get(), text);
  if (error == kOk) error = report.Close();
  if (Outcome o = ReportIoError(run, error, kWriteError); o.ends()) return o;
  (void)totals.Close();
  return Outcome::Continue();
}

}  // namespace horax
