# What more than one folder of the parent's screens uses: the child's avatar and card, the list
# model keyed by row, the list a child's screen is opened from.
norvanta_app_files(
  SOURCES
    ChildAvatar.cpp
    ChildAvatar.h
    ChildDashboardCard.cpp
    ChildDashboardCard.h
    ChildListSource.h
    KeyedListModel.cpp
    KeyedListModel.h
  QML
    ChildAvatarView.qml
    ChildDashboardCard.qml
)
