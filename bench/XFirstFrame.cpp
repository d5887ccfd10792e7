/*
 * Starts a private Xvfb, connects to it as an X client and times programs by the window events the
 * server sends. The constructor goes step by step and returns early on failure, leaving the root
 * window 0, which ok() reads as not ready. time() then starts one program, follows its windows
 * from creation through mapping to first damage, and ends it. Server holds the process and
 * connection that these calls share and the destructor releases.
 */
#include "XFirstFrame.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

struct XFirstFrame::Server {
    // Stays -1 if no server process was started.
    pid_t xvfb = -1;
    std::string display;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    std::uint8_t damageEvent = 0;
};

namespace {

// The display number Xvfb writes on the descriptor -displayfd names, once it accepts clients.
std::string readDisplay(int fd) {
    // Blocks until a whole line or the end of the pipe. If Xvfb exits without writing, the pipe
    // ends and the result is empty; "99" becomes ":99".
    std::string number;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number.empty() ? std::string() : ':' + number;
}

// Sends what a child writes to fd nowhere.
void silence(int fd) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, fd);
    ::close(null);
}

} // namespace

XFirstFrame::XFirstFrame(int width, int height)
    : d(std::make_unique<Server>()) {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    const std::string screen = std::to_string(width) + 'x' + std::to_string(height) + "x24";
    // The child inherits the pipe's writing end across the exec, so its number can be handed over
    // as text.
    const std::string fd = std::to_string(ends[1]);
    std::fflush(stdout);
    d->xvfb = ::fork();
    if (d->xvfb == 0) {
        ::close(ends[0]);
        silence(STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(ends[1]);
    // This wait also makes sure that the server accepts clients before the connection is tried.
    d->display = d->xvfb > 0 ? readDisplay(ends[0]) : std::string();
    ::close(ends[0]);
    if (d->display.empty())
        return;
    d->connection = xcb_connect(d->display.c_str(), nullptr);
    if (xcb_connection_has_error(d->connection))
        return;
    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(d->connection, &xcb_damage_id);
    if (!damage || !damage->present)
        return;
    // The server assigns extension event codes at run time, so damage events are recognised by an
    // offset from this base.
    d->damageEvent = damage->first_event;
    // The Damage extension expects the version to be negotiated before its other requests; the
    // reply itself is not needed.
    free(xcb_damage_query_version_reply(d->connection,
                                        xcb_damage_query_version(d->connection, 1, 1), nullptr));
    // Set only after all the checks above have passed, so a nonzero root means a working
    // connection with Damage.
    d->root = xcb_setup_roots_iterator(xcb_get_setup(d->connection)).data->root;
    // Reports the creation and mapping of the root's direct children, which include a program's
    // top-level windows.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(d->connection, d->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(d->connection);
}

XFirstFrame::~XFirstFrame() {
    if (d->connection)
        xcb_disconnect(d->connection);
    // The check matters: kill with -1 would signal every process this user may signal.
    if (d->xvfb > 0) {
        ::kill(d->xvfb, SIGTERM);
        ::waitpid(d->xvfb, nullptr, 0);
    }
}

bool XFirstFrame::ok() const {
    return d->root != 0;
}

std::optional<double> XFirstFrame::time(const std::vector<std::string> &argv,
                                        const std::filesystem::path &folder) {
    if (!ok() || argv.empty())
        return std::nullopt;
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    std::fflush(stdout); // the child would write out what is buffered again
    // Taken before the fork, so the time includes creating the process and loading the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Changed in the child alone, so the caller's folder stays. A relative argv[0] is then
        // looked up from this folder, as execv does not search PATH.
        if (::chdir(folder.c_str()) != 0)
            ::_exit(127);
        ::setenv("DISPLAY", d->display.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        silence(STDOUT_FILENO);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (child < 0)
        return std::nullopt;

    // Every window the program makes on the root gets a damage object before it can be mapped;
    // the first damage to a mapped one is its first frame.
    std::set<xcb_window_t> mapped;
    std::optional<double> painted;
    const int fd = xcb_get_file_descriptor(d->connection);
    while (!painted) {
        xcb_generic_event_t *event = xcb_poll_for_event(d->connection);
        // No event means either an empty queue or a lost connection, so the two are told apart
        // first.
        if (!event) {
            if (xcb_connection_has_error(d->connection))
                break;
            // Sleeps until the server sends something, but at most 100 ms, so that the time limit
            // and the program's exit are noticed even when no events come.
            pollfd wait{fd, POLLIN, 0};
            if (std::chrono::steady_clock::now() - start > std::chrono::minutes(1) ||
                ::waitpid(child, nullptr, WNOHANG) == child)
                break;
            ::poll(&wait, 1, 100);
            continue;
        }
        // The top bit marks events sent by another client and is not part of the type.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *create = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_damage_damage_t damage = xcb_generate_id(d->connection);
            xcb_damage_create(d->connection, damage, create->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // xcb buffers requests, and without the flush the damage object might not reach the
            // server while this loop waits.
            xcb_flush(d->connection);
        } else if (type == XCB_MAP_NOTIFY) {
            mapped.insert(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
        } else if (type == d->damageEvent + XCB_DAMAGE_NOTIFY) {
            const auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            // Damage to a window not yet mapped does not count, since nothing of it is on the
            // screen.
            if (mapped.count(damage->drawable))
                painted = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - start)
                              .count();
        }
        // xcb hands over each event as allocated memory that the caller must free.
        std::free(event);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    // The windows of the ended program are gone; their events are of no further use.
    while (xcb_generic_event_t *event = xcb_poll_for_event(d->connection))
        std::free(event);
    // Still empty if the loop was left early.
    return painted;
}
