// Existing list files as the input: the duplicate test and appending.
#include "fuzz_node.h"
#include "limits/list_file.h"
#include "runtime/run_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string list(reinterpret_cast<const char*>(data), size);
  horax::FuzzRun fuzz;
  fuzz.files.SetFile("A.LST", list);
  fuzz.files.SetFile("B.LST", list);
  horax::RunContext run(horax::Platform{fuzz.files, fuzz.console, fuzz.clock});
  const horax::ListTarget a_list{"A.LST", true, "P"};
  const horax::ListTarget b_list{"B.LST", false, ""};
  if (horax::AddAddressToList(run, {2, 5020, 77, 0}, a_list, "X.FLG").ends() ||
      horax::AddGroupToList(run, "2:5020/* !2:5020/1 ALL", b_list, "X.FLG")
          .ends()) {
    std::abort();
  }
  // Adding the same entries again finds them.
  std::string a = fuzz.files.GetFile("A.LST");
  std::string b = fuzz.files.GetFile("B.LST");
  if (horax::AddAddressToList(run, {2, 5020, 77, 0}, a_list, "X.FLG").ends() ||
      horax::AddGroupToList(run, "2:5020/* !2:5020/1 ALL", b_list, "X.FLG")
          .ends()) {
    std::abort();
  }
  // A list whose last line lacks its end takes the entry on that line, so
  // the second addition may still append once; never a third time.
  horax::Outcome again =
      horax::AddAddressToList(run, {2, 5020, 77, 0}, a_list, "X.FLG");
  std::string a3 = fuzz.files.GetFile("A.LST");
  horax::Outcome again_b =
      horax::AddGroupToList(run, "2:5020/* !2:5020/1 ALL", b_list, "X.FLG");
  if (again.ends() || again_b.ends()) std::abort();
  if (fuzz.files.GetFile("A.LST") != a3) std::abort();
  (void)a;
  (void)b;
  if (fuzz.files.open_files() != 0) std::abort();
  return 0;
}
