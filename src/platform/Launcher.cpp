#include "platform/Launcher.h"

#include "platform/Process.h"

namespace platform {

bool OpenUrl(const std::string& url)
{
    return SpawnDetached({"xdg-open", url});
}

bool StartProgram(const std::string& path)
{
    return SpawnDetached({path});
}

} // namespace platform
