// horax-check over a node held in memory: HORAX.CTL, HORAX.LIM, a list file
// and HORAX.DAT come from the input. The check and the dry run change no
// file, and the dry run ends as the rules walk itself then ends.
#include "check/dry_run.h"
#include "check/node_check.h"
#include "fuzz_node.h"
#include "limits/rule_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::vector<std::string> pieces = horax::SplitInput(data, size, 4);
  horax::FakeFileSystem files;
  files.AddDirectory("SUB");
  files.SetFile("HORAX.CTL", pieces[0]);
  files.SetFile("HORAX.LIM", pieces[1]);
  files.SetFile("SUB/NEG.LST", pieces[2]);
  files.SetFile("HORAX.DAT", pieces[3]);
  const horax::FakeFileSystem before = files;
  horax::FixedClock clock;

  horax::NodeCheck check = horax::CheckNode(files, clock, {1});
  for (const horax::Finding& f : check.findings) {
    if (f.line < 0 || f.file.empty()) std::abort();
  }
  const horax::Session session{
      {2, 5020, 77, 0}, horax::SessionDirection::kInbound, 700};
  horax::DryRun dry = horax::RunDry(files, clock, session);
  if (files.open_files() != 0) std::abort();
  if (files.FileNames() != before.FileNames()) std::abort();
  for (const std::string& name : before.FileNames()) {
    if (files.GetFile(name) != before.GetFile(name)) std::abort();
  }

  // The walk itself, once HORAX.CTL is read.
  horax::Settings settings;
  int exit_code = 1;
  if (horax::LoadSettings(files, &settings) == horax::kOk) {
    horax::RecordingConsole console;
    horax::RunContext run(horax::Platform{files, console, clock});
    run.log_active = true;
    horax::Outcome o = horax::ApplyLimitRules(run, settings, session);
    exit_code = o.ends() ? o.exit_code() : 0;
  }
  if (exit_code != dry.exit_code) std::abort();
  return 0;
}
