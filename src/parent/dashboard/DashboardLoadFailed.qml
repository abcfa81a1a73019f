import Norvanta

// The dashboard when the family could not be loaded and no child is shown: never a family without
// children, whose "Add Your First Child" would have a parent add their children a second time.
LoadFailed {
    title: "Your family could not be loaded"
}
