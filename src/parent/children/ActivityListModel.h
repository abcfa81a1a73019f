#pragma once

#include "parent/children/ActivityReducer.h"
#include "parent/children/KeyedListModel.h"

#include <string>
#include <vector>

namespace norvanta::parent {

// The rows of one activity list, one per site, keyed by the case-folded base domain. A refresh
// that brings a newer entry for a site updates that row in place; the relative time is worked out
// when a row is drawn.
//
// Roles: key, id, domain (the base domain), timestamp, wasBlocked, isAlreadyAllowed, relativeTime.
class ActivityListModel : public KeyedListModel {
    Q_OBJECT

public:
    explicit ActivityListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Applies the reduced rows, marking those whose domain is in `allowedDomains`.
    void apply(const std::vector<ActivityRow>& rows, const std::vector<std::string>& allowedDomains);
    // Marks the rows anew after the allowed list changed.
    void updateAllowed(const std::vector<std::string>& allowedDomains);

    // The row values by role name, for tests and the screen.
    QString domainAt(int row) const;
    qint64 idAt(int row) const;
    bool isAlreadyAllowedAt(int row) const;

private:
    static constexpr int relativeTimeRole = Qt::UserRole + 100;
};

// Whether `domain` is on the allowed list: whole texts compared without regard to letter case,
// with no trimming and no matching of sub-domains.
bool isDomainInList(const std::vector<std::string>& list, const std::string& domain);

}  // namespace norvanta::parent
