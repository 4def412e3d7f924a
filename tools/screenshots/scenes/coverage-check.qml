import QtQuick
import Zeltrin

// A 410 × 300 m survey at 60 m checked against its photos, twelve of them lost in a row from the
// middle of a line: the overlap map with the hole in red and the card with "Re-fly Gaps".
Item {
    property int settleMs: 1500
    property var extraSizes: ["320x568", "844x390", "820x1180", "1180x820"]
    FlightPlanView {
        id: screen
        anchors.fill: parent
    }
    Timer {
        interval: 50
        running: true
        onTriggered: {
            const s = screen.survey
            s.begin()
            s.height = 60
            s.addCorner(42.99725, -84.0046)
            s.addCorner(42.99725, -83.9996)
            s.addCorner(43.00, -83.9996)
            s.addCorner(43.00, -84.0046)
            s.finish()
            tour.checkCoverageWithHole(screen.plan)
            screen.showBounds(42.9968, -84.0052, 43.0005, -83.9990)
        }
    }
}
