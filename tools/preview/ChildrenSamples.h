// Service answers the previews of the child detail screen and its link sheet show.
#pragma once

#include <QString>

namespace norvanta::preview {

// GET of a child: Mia, nine years old, with an online iPad and an offline TV (none when
// `withDevices` is false, and then no policy either); internet blocked or not.
QString childAnswer(bool withDevices, bool blocked);
// The same child (internet not blocked) asked again a while later: another parent has linked a
// third device and, when `siteBlocked`, blocked roblox.com.
QString laterChildAnswer(bool siteBlocked);
// GET children of a family whose one child is that of childAnswer.
QString childrenAnswer(bool withDevices, bool blocked);
// GET of the activity: seven queries of the last minute, three of them blocked.
QString activityAnswer();
// The same child, children and activity with names and sites as a service may send them: one
// long word, right-to-left, line breaks.
QString outsideTextChildAnswer();
QString outsideTextChildrenAnswer();
QString outsideTextActivityAnswer();
// GET children with three devices not linked to any child.
QString unassignedDevicesAnswer();

}  // namespace norvanta::preview
