// The phone page: camera, code form, self-view and link state around PhoneLink.
import { EndReason, LinkState, PhoneLink, codeFromSearch, isPairingCode, relayUrlFor } from "/phone/phone_link.mjs";
import { pickLanguage, textsFor } from "/phone/phone_texts.mjs";

const language = pickLanguage(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language]);
const t = textsFor(language);
const $ = (id) => document.getElementById(id);
const ui = {
    form: $("code-form"),
    code: $("code"),
    connect: $("connect"),
    selfView: $("self-view"),
    state: $("state"),
    dot: $("state-dot"),
    switchCamera: $("switch-camera"),
    stop: $("stop"),
};

let facing = "environment"; // the rear camera films the room; the front one the user
let stream = null;
let wakeLock = null;
let wantLive = false; // the user asked to connect and has not stopped
let pausedByHiding = false;

const link = new PhoneLink({
    url: relayUrlFor(location),
    openSocket: (url) => new WebSocket(url),
    // Host candidates are enough on one network; nothing is asked of servers outside it.
    createPeer: () => new RTCPeerConnection({ iceServers: [], bundlePolicy: "max-bundle" }),
    onState: showLinkState,
    log: (...parts) => console.info("[vorka]", ...parts),
});

function localize() {
    document.documentElement.lang = language;
    document.title = t("title");
    for (const element of document.querySelectorAll("[data-text]"))
        element.textContent = t(element.dataset.text);
    ui.switchCamera.setAttribute("aria-label", t("switchCamera"));
    ui.switchCamera.title = t("switchCamera");
}

function showState(text, kind) {
    ui.state.textContent = text;
    document.body.dataset.link = kind;
}

function showLinkState(state, detail) {
    switch (state) {
    case LinkState.live:
        showState(t("live"), "live");
        keepScreenOn();
        break;
    case LinkState.retrying:
        showState(t("retrying", { seconds: Math.ceil(detail.delay / 1000) }), "waiting");
        break;
    case LinkState.ended:
        onEnded(detail.reason);
        break;
    default:
        showState(t(state), "waiting");
    }
}

function onEnded(reason) {
    if (reason === EndReason.stopped && pausedByHiding)
        return; // the page is hidden; shown again on return
    wantLive = false;
    stopCamera();
    showState(t(reason), reason === EndReason.stopped ? "idle" : "error");
    showForm(true);
    if (reason !== EndReason.stopped && reason !== EndReason.rateLimited) {
        ui.code.value = "";
        ui.code.focus();
    }
}

function showForm(visible) {
    ui.form.hidden = !visible;
    ui.stop.hidden = visible;
    ui.switchCamera.hidden = visible;
}

async function openCamera() {
    const constraints = {
        audio: false, // the PC does not play the phone's sound
        video: {
            facingMode: { ideal: facing },
            width: { ideal: 1280 },
            height: { ideal: 720 },
            frameRate: { ideal: 30 },
        },
    };
    const opened = await navigator.mediaDevices.getUserMedia(constraints);
    const track = opened.getVideoTracks()[0];
    if ("contentHint" in track)
        track.contentHint = "motion";
    stopCamera();
    stream = opened;
    ui.selfView.srcObject = stream;
    ui.selfView.classList.toggle("mirrored", facing === "user");
    return track;
}

function stopCamera() {
    if (stream)
        stream.getTracks().forEach((track) => track.stop());
    stream = null;
    ui.selfView.srcObject = null;
    releaseScreen();
}

function cameraErrorText(error) {
    if (error && (error.name === "NotAllowedError" || error.name === "SecurityError"))
        return t("cameraDenied");
    if (error && (error.name === "NotFoundError" || error.name === "OverconstrainedError"))
        return t("cameraMissing");
    return t("cameraFailed", { detail: error && error.message ? error.message : String(error) });
}

async function goLive(code) {
    if (!window.isSecureContext || !navigator.mediaDevices) {
        showState(t("insecure"), "error");
        return;
    }
    wantLive = true;
    showForm(false);
    showState(t("camera"), "waiting");
    let track;
    try {
        track = await openCamera();
    } catch (error) {
        wantLive = false;
        showForm(true);
        showState(cameraErrorText(error), "error");
        return;
    }
    link.start(code, track, stream);
}

async function switchCamera() {
    facing = facing === "environment" ? "user" : "environment";
    try {
        const track = await openCamera();
        await link.replaceTrack(track, stream);
    } catch (error) {
        showState(cameraErrorText(error), "error");
    }
}

async function keepScreenOn() {
    if (!("wakeLock" in navigator) || wakeLock || document.visibilityState !== "visible")
        return;
    try {
        wakeLock = await navigator.wakeLock.request("screen");
        wakeLock.addEventListener("release", () => {
            wakeLock = null;
        });
    } catch {
        wakeLock = null; // low battery or a browser policy: the link works without it
    }
}

function releaseScreen() {
    if (wakeLock)
        wakeLock.release().catch(() => {});
    wakeLock = null;
}

// A hidden page gives up the camera (the phone's other apps and its battery need it back) and
// picks the link up again with the same code when it comes back.
document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden" && wantLive) {
        pausedByHiding = true;
        link.stop(EndReason.stopped);
        stopCamera();
        showState(t("paused"), "waiting");
    } else if (document.visibilityState === "visible" && pausedByHiding) {
        pausedByHiding = false;
        goLive(link.code);
    }
});

window.addEventListener("pagehide", () => {
    link.stop(EndReason.stopped, { quiet: true });
    stopCamera();
});

// A network change (Wi-Fi back, another network) is worth an attempt at once.
window.addEventListener("online", () => {
    if (wantLive && link.state === LinkState.retrying)
        link.connect();
});

// The self-view takes the camera's shape: upright on a phone held upright, wide when turned.
ui.selfView.addEventListener("resize", () => {
    const { videoWidth, videoHeight } = ui.selfView;
    ui.selfView.parentElement.classList.toggle("landscape", videoWidth > videoHeight);
});

ui.code.addEventListener("input", () => {
    ui.code.value = ui.code.value.replace(/\D/g, "").slice(0, 6);
});

ui.form.addEventListener("submit", (event) => {
    event.preventDefault();
    const code = ui.code.value.trim();
    if (!isPairingCode(code)) {
        showState(t("badCode"), "error");
        ui.code.focus();
        return;
    }
    history.replaceState(null, "", `${location.pathname}?code=${code}`);
    goLive(code);
});

ui.switchCamera.addEventListener("click", switchCamera);
ui.stop.addEventListener("click", () => {
    link.stop(EndReason.stopped);
});

localize();
showForm(true);
const initialCode = codeFromSearch(location.search);
if (initialCode) {
    ui.code.value = initialCode;
    goLive(initialCode);
} else {
    showState(t("idle"), "idle");
    ui.code.focus();
}

// For tests and support: what the page is doing, in one line.
window.vorkaPhone = {
    state: () => link.state,
    text: () => ui.state.textContent,
    // The size of the frames the encoder sends now (it may scale the camera down on a poor link).
    sentSize: async () => {
        const stats = link.peer ? await link.peer.getStats() : new Map();
        for (const report of stats.values()) {
            if (report.type === "outbound-rtp" && report.kind === "video")
                return { width: report.frameWidth || 0, height: report.frameHeight || 0 };
        }
        return { width: 0, height: 0 };
    },
    videoSize: () => {
        const track = stream && stream.getVideoTracks()[0];
        const settings = track ? track.getSettings() : {};
        return { width: settings.width || 0, height: settings.height || 0 };
    },
    language,
};
