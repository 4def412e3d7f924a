import QtQuick
import QtQuick.Layouts
import Zeltrin

// One past flight: place and date, then duration, altitude, speed and distance.
// `log` is a row of FlightLogModel.rows (the texts are made there). A mission's flights are set in
// below its title ("Survey — 3 batteries"), which the newest of them carries.
ColumnLayout {
    id: row
    property var log: ({})
    readonly property real indent: row.log.inGroup ? 14 : 0
    spacing: 8

    Text {
        objectName: "missionGroupTitle"
        visible: text !== ""
        Layout.topMargin: 10
        Layout.bottomMargin: -6
        text: row.log.groupTitle ?? ""
        color: Theme.themeGold
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadline
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.leftMargin: row.indent
        spacing: 8
        Text {
            text: row.log.location ?? ""
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headline
            font.weight: Font.DemiBold
            // A long place name takes a second line on a small phone before it is cut.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBaseline
        }
        Text {
            // Level with the name's first line.
            Layout.alignment: Qt.AlignBaseline
            text: row.log.dateText ?? ""
            color: Theme.secondaryText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.caption
        }
    }
    Row {
        Layout.bottomMargin: 8
        Layout.leftMargin: row.indent
        spacing: 16
        LogStat { icon: "timer"; value: row.log.durationText ?? "" }
        LogStat { icon: "arrow.up.to.line"; value: row.log.altitudeText ?? "" }
        LogStat { icon: "speedometer"; value: row.log.speedText ?? "" }
        LogStat { icon: "arrow.left.and.right"; value: row.log.distanceText ?? "" }
    }
    // How a record ended when it did not land: "ended by link loss", "interrupted".
    Text {
        visible: text !== ""
        Layout.topMargin: -4
        Layout.bottomMargin: 8
        Layout.leftMargin: row.indent
        text: row.log.endText ?? ""
        color: Theme.themeGold
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption
    }
}
