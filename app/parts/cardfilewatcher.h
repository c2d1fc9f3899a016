#ifndef ZELK_CARDFILEWATCHER_H
#define ZELK_CARDFILEWATCHER_H

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Notices when the open cardfile, or the folder it lies in, changes on disk.
// A sync program may write a file in pieces, or put a new version in its
// place by a rename (which ends a watch on the file itself, so the folder is
// watched too): the watcher tells only once the file has kept its size and
// time for a moment. It never reads the file.
class CardfileWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CardfileWatcher(QObject *parent = nullptr);

    // Watches this file and its folder; nothing for an empty name.
    void watch(const QString &fileName);
    // Looks again once things are quiet, as if something had changed: the
    // window got the focus, or a look had to wait for a question to end.
    void lookSoon();

signals:
    // The file or its folder changed and has been quiet for a moment since.
    void settled();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = 0;
        qint64 modifiedMs = 0;
        qint64 folderModifiedMs = 0;
        friend bool operator==(const Stamp &a, const Stamp &b)
        {
            return a.exists == b.exists && a.size == b.size && a.modifiedMs == b.modifiedMs
                    && a.folderModifiedMs == b.folderModifiedMs;
        }
    };

    Stamp stampNow() const;
    void somethingChanged();
    // The quiet time is over: the watcher tells, unless the file changed meanwhile.
    void settleIfStill();

    QFileSystemWatcher *m_watcher;
    QTimer *m_quiet;
    QString m_file;
    QString m_folder;
    Stamp m_stamp;
};

#endif
