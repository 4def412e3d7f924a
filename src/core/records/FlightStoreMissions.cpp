#include "FlightStore.h"

#include "FlightStoreSql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The missions a battery at a time: their breakpoints, their plans, and the flights that flew them.
using namespace zeltrin;
using namespace flightstore;

bool FlightStore::saveBreakpoint(const survey::MissionBreakpoint &bp)
{
    if (!isOpen())
        return false;
    QSqlQuery q(connection());
    // One statement: committed whole or not at all.
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO breakpoints (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                  .arg(QLatin1String(kBreakpointColumns)));
    for (const QVariant &v :
         {QVariant(QString::fromLatin1(bp.planHash)),
          QVariant(bp.name.isNull() ? QStringLiteral("") : bp.name), // NULL is refused
          QVariant(bp.part), QVariant(bp.partCount), QVariant(bp.reached.leg), QVariant(finiteOr0(bp.reached.fraction)),
          QVariant(bp.photos), QVariant(bp.lastPhoto.leg), QVariant(finiteOr0(bp.lastPhoto.fraction)),
          orNull(bp.photoLatitude), orNull(bp.photoLongitude), QVariant(finiteOr0(bp.camera.triggerDistance)),
          orNull(bp.camera.gimbalPitch), QVariant(int(bp.finished)), QVariant(bp.updatedMs)})
        q.addBindValue(v);
    if (!q.exec())
        return m_db.fail(QStringLiteral("Could not keep the mission's progress"), q.lastError().text());
    return true;
}

std::optional<survey::MissionBreakpoint> FlightStore::readBreakpoint(const QString &where, const QByteArray &hash) const
{
    if (!isOpen())
        return std::nullopt;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT %1 FROM breakpoints %2").arg(QLatin1String(kBreakpointColumns), where));
    if (!hash.isEmpty())
        q.addBindValue(QString::fromLatin1(hash));
    if (!q.exec() || !q.next())
        return std::nullopt;
    survey::MissionBreakpoint bp;
    bp.planHash = q.value(0).toString().toLatin1();
    bp.name = q.value(1).toString();
    bp.part = q.value(2).toInt();
    bp.partCount = q.value(3).toInt();
    bp.reached = {q.value(4).toInt(), q.value(5).toDouble()};
    bp.photos = q.value(6).toInt();
    bp.lastPhoto = {q.value(7).toInt(), q.value(8).toDouble()};
    bp.photoLatitude = orNaN(q.value(9));
    bp.photoLongitude = orNaN(q.value(10));
    bp.camera = {q.value(11).toDouble(), orNaN(q.value(12))};
    bp.finished = q.value(13).toInt() != 0;
    bp.updatedMs = q.value(14).toLongLong();
    return bp;
}

std::optional<survey::MissionBreakpoint> FlightStore::openBreakpoint() const
{
    return readBreakpoint(QStringLiteral("WHERE finished = 0 ORDER BY updated_ms DESC LIMIT 1"), {});
}

std::optional<survey::MissionBreakpoint> FlightStore::breakpoint(const QByteArray &planHash) const
{
    if (planHash.isEmpty())
        return std::nullopt;
    return readBreakpoint(QStringLiteral("WHERE plan_hash = ?"), planHash);
}

bool FlightStore::removeBreakpoint(const QByteArray &planHash)
{
    if (!isOpen())
        return false;
    QSqlDatabase db = connection();
    if (!db.transaction())
        return m_db.fail(QStringLiteral("Could not forget the mission's progress"), db.lastError().text());
    for (const char *table : {"breakpoints", "breakpoint_plans"}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE plan_hash = ?").arg(QLatin1String(table)));
        q.addBindValue(QString::fromLatin1(planHash));
        if (!q.exec()) {
            const QString why = q.lastError().text();
            db.rollback();
            return m_db.fail(QStringLiteral("Could not forget the mission's progress"), why);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return m_db.fail(QStringLiteral("Could not forget the mission's progress"), why);
    }
    return true;
}

bool FlightStore::saveMissionPlan(const QByteArray &planHash, const QByteArray &json)
{
    if (!isOpen())
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO breakpoint_plans (plan_hash, plan) VALUES (?, ?)"));
    q.addBindValue(QString::fromLatin1(planHash));
    q.addBindValue(QString::fromUtf8(json));
    if (!q.exec())
        return m_db.fail(QStringLiteral("Could not keep the mission's plan"), q.lastError().text());
    return true;
}

QByteArray FlightStore::missionPlan(const QByteArray &planHash) const
{
    if (!isOpen())
        return {};
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT plan FROM breakpoint_plans WHERE plan_hash = ?"));
    q.addBindValue(QString::fromLatin1(planHash));
    return q.exec() && q.next() ? q.value(0).toString().toUtf8() : QByteArray();
}

bool FlightStore::linkOpenFlight(const QByteArray &planHash)
{
    if (!isOpen() || planHash.isEmpty())
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO flight_missions (flight_id, plan_hash)"
                             " SELECT id, ? FROM flights WHERE end_reason = 'open'"));
    q.addBindValue(QString::fromLatin1(planHash));
    if (!q.exec())
        return m_db.fail(QStringLiteral("Could not note the mission's flight"), q.lastError().text());
    return q.numRowsAffected() > 0;
}

QList<QUuid> FlightStore::missionFlights(const QByteArray &planHash) const
{
    QList<QUuid> out;
    if (!isOpen())
        return out;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT m.flight_id FROM flight_missions m JOIN flights f ON f.id = m.flight_id"
                             " WHERE m.plan_hash = ? ORDER BY f.takeoff_ms"));
    q.addBindValue(QString::fromLatin1(planHash));
    if (q.exec())
        while (q.next())
            out.append(QUuid::fromString(q.value(0).toString()));
    return out;
}

QHash<QUuid, FlightStore::MissionGroup> FlightStore::missionGroups(const QList<QUuid> &ids) const
{
    QHash<QUuid, MissionGroup> out;
    if (!isOpen() || ids.isEmpty())
        return out;
    QStringList marks(ids.size(), QStringLiteral("?"));
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT m.flight_id, m.plan_hash, COALESCE(b.name, ''),"
                             " (SELECT COUNT(*) FROM flight_missions x WHERE x.plan_hash = m.plan_hash)"
                             " FROM flight_missions m LEFT JOIN breakpoints b ON b.plan_hash = m.plan_hash"
                             " WHERE m.flight_id IN (%1)")
                  .arg(marks.join(QLatin1Char(','))));
    for (const QUuid &id : ids)
        q.addBindValue(id.toString(QUuid::WithoutBraces));
    if (q.exec())
        while (q.next())
            out.insert(QUuid::fromString(q.value(0).toString()),
                       {q.value(1).toString().toLatin1(), q.value(2).toString(), q.value(3).toInt()});
    return out;
}
