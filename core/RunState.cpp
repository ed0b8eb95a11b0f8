#include "core/RunState.h"

#include "core/PathText.h"

CRunState::CRunState(const wchar_t* setupDir, const PlatformFacts& platform, const SetupConfig& config,
                     bool configRead, CRunLog& log, IOperationFaults* faults)
    : m_szSetupDir(),
      m_platform(platform),
      m_config(config),
      m_bConfigRead(configRead),
      m_log(log),
      m_machine(log, faults)
{
    // The setup folder comes from a buffer of the same size; a longer one
    // would name another folder and is left empty, which nothing is found in.
    ComposeText(m_szSetupDir, {setupDir});
}
