import QtQuick
import QtQuick.Layouts
import Zeltrin

// The coverage check's answer over the map: the share of the area seen at the planned overlap,
// the holes (red on the map) and "Re-fly Gaps", which plans a mission over them.
Rectangle {
    id: card
    required property CoverageCheckModel coverage
    // A check came out: the map is to show its area.
    signal frameRequested()

    visible: coverage.shown
    implicitHeight: column.implicitHeight + 24
    radius: 10
    color: Theme.alpha(Theme.themeSurface, 0.94)
    border.width: 1
    border.color: Theme.themeSurfaceRaised
    Accessible.role: Accessible.Pane
    Accessible.name: "Coverage. " + (coverage.checked ? coverage.shareText + " " + coverage.holesText
                                                     : coverage.errorText)

    Connections {
        target: card.coverage
        function onCheckedChanged() {
            if (card.coverage.checked)
                card.frameRequested()
        }
    }

    // The card's own: no touch on it reaches the map.
    PointerShield { anchors.fill: parent; blocksWheel: true }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Coverage"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headline
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ButtonBase {
                objectName: "coverageClose"
                Layout.topMargin: -10
                Layout.bottomMargin: -10
                Layout.rightMargin: -8
                implicitWidth: 44
                implicitHeight: 44
                iconName: "xmark"
                foreground: Theme.secondaryText
                Accessible.name: "Close"
                onClicked: card.coverage.close()
            }
        }
        RowLayout {
            visible: card.coverage.checked
            spacing: 8
            Text {
                objectName: "coverageShare"
                text: card.coverage.shareText
                color: card.coverage.holeCount > 0 ? Theme.themeGold : Theme.themeGreen
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title2
                font.weight: Font.Bold
            }
            Text {
                Layout.fillWidth: true
                text: "of the area at the planned overlap"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption
                wrapMode: Text.Wrap
            }
        }
        Text {
            objectName: "coverageHoles"
            Layout.fillWidth: true
            visible: card.coverage.checked
            text: card.coverage.holesText
            color: card.coverage.holeCount > 0 ? Theme.themeRed : "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.body
        }
        Text {
            objectName: "coverageError"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.coverage.errorText
            color: Theme.themeRed
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            visible: card.coverage.checked
            text: card.coverage.sourceText
            color: Theme.secondaryText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption2
            wrapMode: Text.Wrap
        }
        GoldButtonStyle {
            objectName: "reflyGapsButton"
            Layout.fillWidth: true
            visible: card.coverage.holeCount > 0
            text: "Re-fly Gaps"
            iconName: "arrow.triangle.2.circlepath.circle"
            onClicked: card.coverage.reflyGaps()
        }
    }
}
