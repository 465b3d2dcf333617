#pragma once

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A pipe (FIFO) in the place of a file, watched: whoever opens it to read would wait for ever for
// a writer, so a watcher plays that writer at once, noting it, and closes it again: the reader
// sees an empty file and goes on, and the test is told (waitedOn) instead of hanging.
class PipeInTheWay {
public:
    explicit PipeInTheWay(const QString& path) : m_path(QFile::encodeName(path))
    {
        ::unlink(m_path.constData());
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watcher = std::thread([this] {
            while (!m_stop) {
                // Opening a pipe to write without waiting works only while someone has it open to read.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_waitedOn = true;
                    ::close(fd);
                }
                ::usleep(5000);
            }
        });
    }
    ~PipeInTheWay()
    {
        m_stop = true;
        m_watcher.join();
        ::unlink(m_path.constData());
    }
    PipeInTheWay(const PipeInTheWay&) = delete;
    PipeInTheWay& operator=(const PipeInTheWay&) = delete;

    bool made() const { return m_made; }
    bool waitedOn() const { return m_waitedOn; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_waitedOn{false};
    std::thread m_watcher;
};
