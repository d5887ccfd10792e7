#pragma once

// Started outside a desktop session (from runuser, cron or ssh without a login manager), the
// environment names neither the user's runtime folder nor a session bus. Qt then makes a runtime
// folder of its own under the temporary folder at start-up (its check for a sandbox looks for a
// file there), and D-Bus starts a session bus for the display (dbus-launch, which writes under
// ~/.dbus and stays running after the program ends). These fill in what such an environment
// lacks, before the application object exists, so that neither happens; what a session names is
// left as it is, so a screen reader on the session's bus is still reached.

#include <string>

// The session variables to set: empty where the environment is left as it is.
struct SessionVariables {
    std::string runtimeFolder; // XDG_RUNTIME_DIR
    std::string busAddress;    // DBUS_SESSION_BUS_ADDRESS
};

// runtime and bus are the variables as found (nullptr when unset); userRuntime is the folder a
// login would have named (/run/user/UID) and home the home folder. Without a runtime folder, the
// first of userRuntime and home that Qt accepts as one as it is (a directory of the effective
// user's, not a link, mode 0700) stands in. Without a bus address, D-Bus looks for the bus in the
// runtime folder; when the bus is not there either, the address is one that connects nowhere,
// which D-Bus takes as no session bus instead of starting one.
SessionVariables missingSessionVariables(const char *runtime, const char *bus,
                                         const std::string &userRuntime, const char *home);

// Sets what missingSessionVariables finds missing in this process's environment.
void settleSessionEnvironment();
