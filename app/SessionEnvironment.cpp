#include "SessionEnvironment.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isPrivateFolder(const std::string &path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Where D-Bus looks for the session bus when no address is given.
bool holdsSessionBus(const std::string &folder) {
    struct stat st {};
    const std::string socket = folder + "/bus";
    return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

SessionVariables missingSessionVariables(const char *runtime, const char *bus,
                                         const std::string &userRuntime, const char *home) {
    SessionVariables missing;
    // Qt, as the base directory rules say, ignores a runtime folder that is not absolute.
    std::string sessionRuntime = runtime && runtime[0] == '/' ? runtime : "";
    if (sessionRuntime.empty()) {
        if (isPrivateFolder(userRuntime))
            sessionRuntime = missing.runtimeFolder = userRuntime;
        else if (home && isPrivateFolder(home))
            // Only Qt's start-up check looks into it: no bus is looked for there.
            missing.runtimeFolder = home;
    }
    if (!bus && !(!sessionRuntime.empty() && holdsSessionBus(sessionRuntime)))
        missing.busAddress = "disabled:";
    return missing;
}

void settleSessionEnvironment() {
    const SessionVariables missing = missingSessionVariables(
        std::getenv("XDG_RUNTIME_DIR"), std::getenv("DBUS_SESSION_BUS_ADDRESS"),
        "/run/user/" + std::to_string(::geteuid()), std::getenv("HOME"));
    if (!missing.runtimeFolder.empty())
        ::setenv("XDG_RUNTIME_DIR", missing.runtimeFolder.c_str(), 1);
    if (!missing.busAddress.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", missing.busAddress.c_str(), 1);
}
