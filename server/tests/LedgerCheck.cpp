/*
 * Opens one ledger database under a named Qt SQL connection, reads its totals in a single
 * read-only transaction, walks every hand row to count statuses and check settled results, and
 * then checks that each acknowledged hand id is among the settled ones. Only the first broken rule
 * is kept in LedgerState::problem. AcknowledgedHands pulls those ids from a server's log text, and
 * the fault tests pass its result straight to CheckLedger.
 */
#include "LedgerCheck.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace sorvik::server::test {

LedgerState CheckLedger(const LedgerLocation& where, const std::set<int64_t>& acknowledged) {
    LedgerState st;
    const QString name = "ledger-check";
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(where.kind == LedgerLocation::Kind::Sqlite ? "QSQLITE" : "QPSQL", name);
        if (where.kind == LedgerLocation::Kind::Sqlite) {
            db.setDatabaseName(QString::fromStdString(where.path));
        } else {
            db.setHostName(QString::fromStdString(where.host));
            db.setPort(where.port);
            db.setDatabaseName(QString::fromStdString(where.database));
            db.setUserName(QString::fromStdString(where.user));
            db.setPassword(QString::fromStdString(where.password));
        }
        // Later failures never overwrite the first one recorded.
        auto fail = [&](const std::string& why) {
            if (st.problem.empty()) st.problem = why;
        };
        if (!db.open()) {
            st.problem = "cannot open the ledger";
        } else {
            // One snapshot for every figure.
            db.transaction();
            QSqlQuery q(db);
            // One row of six figures; COALESCE turns the sums over empty tables into 0 instead of
            // NULL.
            if (q.exec("SELECT (SELECT COALESCE(SUM(coins), 0) FROM issues), (SELECT COALESCE(SUM(coins), 0) FROM "
                       "accounts), (SELECT coins FROM house), (SELECT COALESCE(SUM(stakes), 0) FROM hands WHERE "
                       "status = 'open'), (SELECT COALESCE(SUM(4 * ante), 0) FROM hands WHERE status = 'open'), (SELECT COUNT(*) FROM accounts)") &&
                q.next()) {
                st.read = true;
                st.issued = q.value(0).toLongLong();
                st.accounts = q.value(1).toLongLong();
                st.house = q.value(2).toLongLong();
                st.inPlay = q.value(3).toLongLong();
                st.accountRows = q.value(5).toLongLong();
                // The stakes of the open hands must equal four antes per open hand.
                if (q.value(4).toLongLong() != st.inPlay) fail("in play is not the antes of the open hands");
            } else {
                fail("cannot read the totals");
            }
            // The balance is checked only when the totals were read, so a failed read is not
            // reported a second time as an imbalance.
            if (st.read && st.accounts + st.house + st.inPlay != st.issued)
                fail("accounts + house + in play != issued");
            std::set<int64_t> settled;
            if (q.exec("SELECT id, status, results, tax FROM hands")) {
                while (q.next()) {
                    const QString status = q.value(1).toString();
                    if (status == "open") {
                        ++st.open;
                    } else if (status == "void") {
                        ++st.voided;
                    } else {
                        ++st.settled;
                        settled.insert(q.value(0).toLongLong());
                        int64_t sum = 0;
                        // Results are '|'-separated numbers; for example, "84|-30|-30|-30" sums to
                        // -6, which matches a tax of 6.
                        for (const QString& r : q.value(2).toString().split('|')) sum += r.toLongLong();
                        if (sum != -q.value(3).toLongLong())
                            fail("hand " + q.value(0).toString().toStdString() + " half applied: results " +
                                 q.value(2).toString().toStdString());
                    }
                }
            } else {
                fail("cannot read the hands");
            }
            // The search stops at the first unsettled id, since only one problem is kept anyway.
            for (int64_t id : acknowledged)
                if (!settled.count(id)) {
                    fail("acknowledged hand " + std::to_string(id) + " is not settled in the ledger");
                    break;
                }
            q.finish();
            // Rolling back ends the read transaction without writing anything to the ledger.
            db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return st;
}

std::set<int64_t> AcknowledgedHands(const QString& log) {
    // Because '.' does not cross a newline, hand_id must appear on the same log line as
    // event=hand_end; ids repeated in the log collapse into one entry of the set.
    static const QRegularExpression re("event=hand_end .*hand_id=(\\d+)");
    std::set<int64_t> ids;
    for (auto it = re.globalMatch(log); it.hasNext();) ids.insert(it.next().captured(1).toLongLong());
    return ids;
}

}  // namespace sorvik::server::test
