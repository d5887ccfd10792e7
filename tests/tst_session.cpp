// The session variables a start-up outside a desktop session fills in: a runtime folder only
// where Qt takes it as it is, the session bus left to D-Bus only where D-Bus finds it without
// starting one.

#include "app/SessionEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Folders of each kind the choice meets: private (mode 0700), shared (0755), a link to a private
// folder, a file, and a private folder holding a session bus socket "bus".
class Folders {
public:
    Folders()
        : m_root(QFile::encodeName(m_dir.path()).toStdString()) {
        makeFolder("private", 0700);
        makeFolder("shared", 0755);
        makeFolder("withbus", 0700);
        ::symlink(path("private").c_str(), path("link").c_str());
        ::close(::open(path("file").c_str(), O_WRONLY | O_CREAT, 0600));
        listen(path("withbus") + "/bus");
    }
    ~Folders() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    Folders(const Folders &) = delete;
    Folders &operator=(const Folders &) = delete;

    // The path of an entry by name; "" stays empty and "missing" names nothing.
    std::string path(const QString &name) const {
        return name.isEmpty() ? std::string() : m_root + '/' + name.toStdString();
    }

private:
    void makeFolder(const char *name, mode_t mode) const {
        const std::string folder = path(QLatin1String(name));
        ::mkdir(folder.c_str(), mode);
        ::chmod(folder.c_str(), mode); // past the umask
    }
    void listen(const std::string &socketPath) {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        QVERIFY(::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
                0);
    }

    QTemporaryDir m_dir;
    std::string m_root;
    int m_socket = -1;
};

} // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void missingVariables_data();
    void missingVariables();
};

void TestSession::missingVariables_data() {
    // Folders by name; "-" for an unset variable. The expected runtime folder by name, "" for
    // none set; the bus address expected, "" for none set.
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("busSet");
    QTest::addColumn<QString>("userRuntime");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("runtimeSet");
    QTest::addColumn<QString>("busAddressSet");

    // clang-format off
    QTest::newRow("a desktop session") << "withbus" << true << "private" << "private" << "" << "";
    QTest::newRow("a session without its bus named, the bus in its runtime folder") << "withbus" << false << "private" << "private" << "" << "";
    QTest::newRow("a session without a bus") << "private" << false << "withbus" << "private" << "" << "disabled:";
    QTest::newRow("the user's runtime folder, with its bus") << "-" << false << "withbus" << "private" << "withbus" << "";
    QTest::newRow("the user's runtime folder, without a bus") << "-" << false << "private" << "shared" << "private" << "disabled:";
    QTest::newRow("the bus named, no runtime folder") << "-" << true << "private" << "private" << "private" << "";
    QTest::newRow("no user's runtime folder: the home folder") << "-" << false << "missing" << "private" << "private" << "disabled:";
    QTest::newRow("a home folder holding a bus is no session's") << "-" << false << "missing" << "withbus" << "withbus" << "disabled:";
    QTest::newRow("a shared user's runtime folder") << "-" << false << "shared" << "private" << "private" << "disabled:";
    QTest::newRow("a link to a private folder") << "-" << false << "link" << "private" << "private" << "disabled:";
    QTest::newRow("a file") << "-" << false << "file" << "link" << "" << "disabled:";
    QTest::newRow("nothing private") << "-" << false << "missing" << "shared" << "" << "disabled:";
    QTest::newRow("no home") << "-" << false << "missing" << "-" << "" << "disabled:";
    QTest::newRow("a relative runtime folder is none") << "withbus/.." << false << "private" << "shared" << "private" << "disabled:";
    QTest::newRow("an empty runtime folder is none") << "" << false << "withbus" << "shared" << "withbus" << "";
    // clang-format on
}

void TestSession::missingVariables() {
    QFETCH(QString, runtime);
    QFETCH(bool, busSet);
    QFETCH(QString, userRuntime);
    QFETCH(QString, home);
    QFETCH(QString, runtimeSet);
    QFETCH(QString, busAddressSet);

    const Folders folders;
    // A relative runtime folder is given as written.
    const std::string runtimePath =
        runtime.contains(u'/') ? runtime.toStdString() : folders.path(runtime);
    const std::string homePath = folders.path(home);
    const SessionVariables missing = missingSessionVariables(
        runtime == u"-" ? nullptr : runtimePath.c_str(), busSet ? "unix:path=/bus" : nullptr,
        folders.path(userRuntime), home == u"-" ? nullptr : homePath.c_str());
    QCOMPARE(missing.runtimeFolder, folders.path(runtimeSet));
    QCOMPARE(missing.busAddress, busAddressSet.toStdString());
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
