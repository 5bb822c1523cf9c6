// The phone page's camera rules (one camera at a time, switching back on failure, when a tap
// is needed, the iOS self-view) against a fake getUserMedia.
import assert from "node:assert/strict";
import { test } from "node:test";

import { Camera, Facing, cameraConstraints, mayNeedTap, showInSelfView } from "../../server/lib/phone/page/phone_camera.mjs";

class FakeTrack {
    constructor(facing, log) {
        this.facing = facing;
        this.log = log;
        this.stopped = false;
        this.contentHint = "";
    }
    stop() {
        this.stopped = true;
        this.log.push(`stop ${this.facing}`);
    }
}

// A phone with two cameras that, like iOS, cannot open one while the other runs.
function fakeDevices({ refuse = new Set() } = {}) {
    const log = [];
    let running = null;
    const getUserMedia = async (constraints) => {
        const facing = constraints.video.facingMode.ideal;
        log.push(`open ${facing}`);
        if (refuse.has(facing))
            throw Object.assign(new Error("refused"), { name: "NotReadableError" });
        if (running && !running.stopped)
            throw Object.assign(new Error("camera busy"), { name: "NotReadableError" });
        running = new FakeTrack(facing, log);
        const track = running;
        return { getVideoTracks: () => [track], getTracks: () => [track] };
    };
    return { getUserMedia, log };
}

test("the rear camera first, 1280x720 at 30 fps preferred, video only", async () => {
    const devices = fakeDevices();
    const camera = new Camera(devices.getUserMedia);
    const track = await camera.open();
    assert.equal(track.facing, Facing.rear);
    assert.equal(track.contentHint, "motion");
    assert.deepEqual(cameraConstraints(Facing.rear), {
        audio: false,
        video: { facingMode: { ideal: "environment" }, width: { ideal: 1280 }, height: { ideal: 720 }, frameRate: { ideal: 30 } },
    });
});

test("switching stops the running camera before it asks for the other one", async () => {
    const devices = fakeDevices();
    const camera = new Camera(devices.getUserMedia);
    const rear = await camera.open();
    const front = await camera.switchFacing();
    assert.equal(front.facing, Facing.front);
    assert.equal(camera.facing, Facing.front);
    assert.ok(rear.stopped);
    assert.deepEqual(devices.log, ["open environment", "stop environment", "open user"]);
    const back = await camera.switchFacing();
    assert.equal(back.facing, Facing.rear);
    assert.ok(front.stopped);
});

test("a camera that will not open leaves the one before running", async () => {
    const devices = fakeDevices({ refuse: new Set(["user"]) });
    const camera = new Camera(devices.getUserMedia);
    await camera.open();
    await assert.rejects(camera.switchFacing(), { message: "refused" });
    assert.equal(camera.facing, Facing.rear);
    assert.equal(camera.track.facing, Facing.rear);
    assert.ok(!camera.track.stopped);
    assert.deepEqual(devices.log, ["open environment", "stop environment", "open user", "open environment"]);
    camera.stop();
    assert.equal(camera.track, null);
    assert.deepEqual(devices.log.at(-1), "stop environment");
});

test("only a refusal outside a tap may be Safari asking for one", () => {
    const denied = Object.assign(new Error("denied"), { name: "NotAllowedError" });
    const missing = Object.assign(new Error("none"), { name: "NotFoundError" });
    assert.equal(mayNeedTap(denied, false), true);
    assert.equal(mayNeedTap(denied, true), false); // after a tap it is the user's answer
    assert.equal(mayNeedTap(missing, false), false);
    assert.equal(mayNeedTap(undefined, false), false);
});

test("the self-view plays inline and muted, and a blocked play is no error", async () => {
    const attributes = {};
    let plays = 0;
    const video = {
        setAttribute: (name, value) => {
            attributes[name] = value;
        },
        play: () => {
            plays += 1;
            return Promise.reject(Object.assign(new Error("blocked"), { name: "NotAllowedError" }));
        },
    };
    const stream = { id: "camera" };
    showInSelfView(video, stream);
    assert.equal(video.muted, true);
    assert.equal(video.playsInline, true);
    assert.ok("playsinline" in attributes && "webkit-playsinline" in attributes);
    assert.equal(video.srcObject, stream);
    assert.equal(plays, 1);
    showInSelfView(video, null);
    assert.equal(video.srcObject, null);
    assert.equal(plays, 1); // nothing to play
    await new Promise((resolve) => setTimeout(resolve, 0)); // the rejection is handled
});
