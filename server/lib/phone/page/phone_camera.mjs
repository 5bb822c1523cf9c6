// The phone's camera: opening it, switching between the rear and the front one, and what a
// failure to open it means. The browser's getUserMedia comes in from outside, so that the
// rules can be tested without a browser.

export const Facing = Object.freeze({ rear: "environment", front: "user" });

export function cameraConstraints(facing) {
    return {
        audio: false, // the PC does not play the phone's sound
        video: {
            facingMode: { ideal: facing },
            width: { ideal: 1280 },
            height: { ideal: 720 },
            frameRate: { ideal: 30 },
        },
    };
}

// Safari refuses getUserMedia outside a tap in some states (a page restored from the back
// cache, a camera reopened after the page was hidden) with the same NotAllowedError as a
// refusal by the user. When the attempt did not come from a tap, a tap may be all it needs.
export function mayNeedTap(error, fromTap) {
    return !fromTap && !!error && error.name === "NotAllowedError";
}

export class Camera {
    constructor(getUserMedia) {
        this.getUserMedia = getUserMedia;
        this.stream = null;
        this.facing = Facing.rear;
    }

    get track() {
        return this.stream ? this.stream.getVideoTracks()[0] || null : null;
    }

    // Opens the camera facing that way and returns its video track. What is open is stopped
    // first: iOS gives a page one camera at a time and fails (or hands back the old one) when
    // the other is asked for while it runs.
    async open(facing = this.facing) {
        this.stop();
        const opened = await this.getUserMedia(cameraConstraints(facing));
        this.stream = opened;
        this.facing = facing;
        const track = this.track;
        if (track && "contentHint" in track)
            track.contentHint = "motion";
        return track;
    }

    // The other camera; when it cannot be opened, the one before is opened again and the
    // error is passed on.
    async switchFacing() {
        const previous = this.facing;
        try {
            return await this.open(previous === Facing.rear ? Facing.front : Facing.rear);
        } catch (error) {
            try {
                await this.open(previous);
            } catch {
                // Neither camera opens: the caller shows the first error.
            }
            throw error;
        }
    }

    stop() {
        if (this.stream)
            this.stream.getTracks().forEach((track) => track.stop());
        this.stream = null;
    }
}

// Shows a camera stream in the self-view the way iOS needs it: muted, inline (not full
// screen), and started explicitly, since iOS does not always start a video whose source
// changes while it plays.
export function showInSelfView(video, stream) {
    video.muted = true;
    video.playsInline = true;
    video.setAttribute("playsinline", "");
    video.setAttribute("webkit-playsinline", "");
    video.srcObject = stream;
    if (stream && typeof video.play === "function") {
        const playing = video.play();
        if (playing && typeof playing.catch === "function")
            playing.catch(() => {}); // a blocked self-view does not stop the call
    }
}
