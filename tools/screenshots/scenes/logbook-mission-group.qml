import QtQuick
import Zeltrin

// A survey flown with Multi-Battery on, a fresh pack and "Resume Mission" between its parts (four
// in the simulated aircraft's wind), the day after a short flight of its own: the logbook shows
// the mission's flights under one title, "Survey — 4 batteries", the lone flight below them.
Item {
    id: scene
    property int settleMs: 5000
    property var extraSizes: ["320x568", "844x390", "820x1180", "1180x820"]
    FlightLogView {
        anchors.fill: parent
    }
    // The planner that flies the mission, out of sight.
    FlightPlanView {
        id: planner
        visible: false
        width: 390
        height: 844
    }
    property int part: 0
    Timer {
        interval: 50
        running: true
        onTriggered: {
            tour.simSurveyFlight(2, 150, 30)
            tour.simSkip(86400)
            tour.simBattery(100)
            const s = planner.survey
            s.begin()
            s.height = 100
            s.gridAngle = 90
            s.addCorner(42.99685, -84.0055)
            s.addCorner(42.99685, -83.9945)
            s.addCorner(43.00315, -83.9945)
            s.addCorner(43.00315, -84.0055)
            s.finish()
            planner.plan.multiBatteryEnabled = true
            planner.plan.uploadDurationMs = 10
            planner.plan.executeMission()
            fly.start()
        }
    }
    Timer {
        id: fly
        interval: 300
        onTriggered: {
            tour.simFly(2400)
            tour.simFly(30) // down, and the part's end heard
            if (App.multiBattery.resumable && ++scene.part < 4) {
                tour.simBattery(100)
                planner.plan.resumeMission()
                fly.start()
            }
        }
    }
}
