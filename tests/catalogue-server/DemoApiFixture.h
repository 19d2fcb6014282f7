#pragma once

#include "support/CatalogueServerFixture.h"

#include "catalogue/demo/DemoCatalogue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// The loopback server with its demo services on a clock the test sets: the catalogue is
// anchored at `start` and `now` can be moved freely afterwards.
class DemoApiTest : public CatalogueServerTest {
protected:
    void SetUp() override
    {
        CatalogueServerTest::SetUp();
        server.demo().setClock([this] { return now; });
        server.demo().catalogue();  // anchored at start()
    }

    static QDateTime start() { return QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC); }
    std::shared_ptr<const catalogue::demo::DemoCatalogue> catalogue() { return server.demo().catalogue(); }

    QJsonArray getArray(const QString& path)
    {
        const HttpResult result = get(path);
        EXPECT_EQ(result.status, 200) << path.toStdString();
        EXPECT_TRUE(result.json().isArray()) << path.toStdString();
        return result.json().array();
    }
    QJsonObject getObject(const QString& path)
    {
        const HttpResult result = get(path);
        EXPECT_EQ(result.status, 200) << path.toStdString();
        EXPECT_TRUE(result.json().isObject()) << path.toStdString();
        return result.json().object();
    }

    QDateTime now = start();
};
