// How a step leaves the run: it goes on, or the run ends with an exit code.
// Steps that can end the run return an Outcome; the run driver alone acts on
// the end.
#ifndef HORAX_RUNTIME_OUTCOME_H_
#define HORAX_RUNTIME_OUTCOME_H_

namespace horax {

class [[nodiscard]] Outcome {
 public:
  static Outcome Continue() { return Outcome(-1); }
  static Outcome Exit(int exit_code) { return Outcome(exit_code); }

  bool ends() const { return exit_code_ >= 0; }
  int exit_code() const { return exit_code_; }

 private:
  explicit Outcome(int exit_code) : exit_code_(exit_code) {}
  int exit_code_;
};

// Exit codes of the whole program; an operation under the immediate check
// ends the run with its DOS error number instead.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFileError = 1;
inline constexpr int kExitCorruptHistory = 2;
inline constexpr int kExitBadCommandLine = 4;
inline constexpr int kExitHelp = 5;

}  // namespace horax

#endif  // HORAX_RUNTIME_OUTCOME_H_
