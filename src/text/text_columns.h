// Rows of cells set out in aligned columns, for the tables of horax-check.
#ifndef HORAX_TEXT_TEXT_COLUMNS_H_
#define HORAX_TEXT_TEXT_COLUMNS_H_

#include <string>
#include <vector>

namespace horax {

using TextRow = std::vector<std::string>;

// One line per row: each column as wide as its widest cell, two blanks
// between columns, the columns whose index `right` holds true aligned to the
// right, no blanks at the end of a line. Rows may have fewer cells.
std::vector<std::string> AlignColumns(const std::vector<TextRow>& rows,
                                      const std::vector<bool>& right = {});

}  // namespace horax

#endif  // HORAX_TEXT_TEXT_COLUMNS_H_
