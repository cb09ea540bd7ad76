// Aligned columns.
#include "text/text_columns.h"

#include <algorithm>

namespace horax {

// Works in two passes, because no cell can be padded before the widest cell of its column is
// known.
std::vector<std::string> AlignColumns(const std::vector<TextRow>& rows,
                                      const std::vector<bool>& right) {
  std::vector<std::size_t> widths;
  for (const TextRow& row : rows) {
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  std::vector<std::string> lines;
  for (const TextRow& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      std::string pad(widths[i] - row[i].size(), ' ');
      // Columns beyond the end of `right` are aligned to the left.
      bool to_right = i < right.size() && right[i];
      line += to_right ? pad + row[i] : row[i] + pad;
    }
    // For a line of blanks only, npos + 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace horax
