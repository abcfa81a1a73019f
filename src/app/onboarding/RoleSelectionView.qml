import QtQuick
import Norvanta

// Who will use this device: the parent card leads to the region choice, the child card makes the
// device a child device. Shown while the device's role is unset.
FocusScope {
    id: root
    objectName: "roleSelectionView"
    focus: true
    property RoleManager roleManager
    // Entrance and press motion; off for still previews and for tests.
    property bool animated: true
    readonly property bool showsRegion: view.showsRegionSelection
    // Open once the window has drawn a frame since this screen was made; at once for a still screen.
    FrameLatch {
        id: frames
        window: root.Window.window
        waits: root.animated
    }

    RoleSelectionViewModel {
        id: view
        roleManager: root.roleManager
    }

    GradientBox {
        anchors.fill: parent
        colors: Theme.onboardingGradient
    }

    Flickable {
        id: scroller
        objectName: "roleScroll"
        width: parent.width
        height: parent.height
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        opacity: root.showsRegion ? 0 : 1
        visible: opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring }
        }

        AdaptiveContent {
            id: content
            width: scroller.width
            implicitHeight: screenContent.implicitHeight

            // The header, the choice and the note. When the screen animates in, all of it is
            // transparent in the window's first frame, so it is made after that frame, in the
            // engine's idle time, and its entrance starts once it exists. Still screens make it at
            // once. Hidden while being made: what is made in pieces stands in the window before
            // its bindings place it.
            Loader {
                id: screenContent
                objectName: "roleContent"
                width: content.contentWidth
                active: frames.ready
                asynchronous: root.animated
                visible: status === Loader.Ready
                onLoaded: view.appear()
                // By file, so that its types load with it, after the first frame.
                Component.onCompleted: setSource("RoleChoiceContent.qml", {
                    view: view,
                    animated: Qt.binding(() => root.animated)
                })
            }
        }
    }

    Loader {
        id: regionLoader
        objectName: "regionLoader"
        anchors.fill: parent
        focus: true
        active: root.showsRegion
        // By file: the region screen's types load when a parent first chooses, not with the role
        // choice.
        Component.onCompleted: setSource("CountrySelectionView.qml", {
            roleManager: Qt.binding(() => root.roleManager),
            animated: Qt.binding(() => root.animated)
        })
    }
}
