// The phone page: camera, code form, self-view and link state around PhoneLink.
import { Camera, Facing, mayNeedTap, showInSelfView } from "/phone/phone_camera.mjs";
import { EndReason, LinkState, PhoneLink, codeFromSearch, isPairingCode } from "/phone/phone_link.mjs";
import { pickLanguage, textsFor } from "/phone/phone_texts.mjs";
import { RelayTransport, relayUrlsFor } from "/phone/phone_transport.mjs";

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

// The rear camera films the room; the front one the user.
const camera = new Camera((constraints) => navigator.mediaDevices.getUserMedia(constraints));
let wakeLock = null;
let wantLive = false; // the user asked to connect and has not stopped
let pausedByHiding = false;
let resumeOnShow = false; // the page went into the back cache while live

const log = (...parts) => console.info("[vorka]", ...parts);
const relayOnly = new URLSearchParams(location.search).get("relay") === "1";
const urls = relayUrlsFor(location);
const transport = new RelayTransport({
    urls,
    makeWebSocket: (url) => new WebSocket(url),
    makeEventSource: (url) => new EventSource(url),
    log,
});
const link = new PhoneLink({
    url: urls.webSocket,
    openSocket: () => transport.open(),
    // The STUN and TURN servers come from the relay with "joined" (none on a relay for one
    // network, where host candidates are enough). "?relay=1" keeps to relayed candidates, for
    // tests and for checking a TURN server.
    createPeer: (iceServers) =>
        new RTCPeerConnection({
            iceServers,
            bundlePolicy: "max-bundle",
            iceTransportPolicy: relayOnly ? "relay" : "all",
        }),
    onState: showLinkState,
    log,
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
        rememberCode(link.code);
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
    if (reason === EndReason.unknownCode || reason === EndReason.codeExpired || reason === EndReason.hostLeft)
        rememberCode("");
    showState(t(reason), reason === EndReason.stopped ? "idle" : "error");
    showForm(true);
    if (reason !== EndReason.stopped && reason !== EndReason.rateLimited) {
        ui.code.value = "";
        ui.code.focus();
    }
}

// The page belongs to the server that served it, so the icon a phone adds to its home screen
// opens that same server. What the page keeps is the code that last went live there: offered
// in the form on the next start (not sent, a stale code would count as a wrong one), since
// the PC keeps its code for as long as it runs.
const LAST_CODE_KEY = "vorka.lastCode";

function rememberCode(code) {
    try {
        if (code)
            localStorage.setItem(LAST_CODE_KEY, code);
        else
            localStorage.removeItem(LAST_CODE_KEY);
    } catch {
        // no storage (a private window): the user types the code
    }
}

function rememberedCode() {
    try {
        const code = localStorage.getItem(LAST_CODE_KEY) || "";
        return isPairingCode(code) ? code : "";
    } catch {
        return "";
    }
}

function showForm(visible) {
    ui.form.hidden = !visible;
    ui.stop.hidden = visible;
    ui.switchCamera.hidden = visible;
}

function showCamera() {
    showInSelfView(ui.selfView, camera.stream);
    ui.selfView.classList.toggle("mirrored", camera.facing === Facing.front);
}

async function openCamera() {
    const track = await camera.open();
    showCamera();
    return track;
}

function stopCamera() {
    camera.stop();
    showInSelfView(ui.selfView, null);
    releaseScreen();
}

function cameraErrorText(error) {
    if (error && (error.name === "NotAllowedError" || error.name === "SecurityError"))
        return t("cameraDenied");
    if (error && (error.name === "NotFoundError" || error.name === "OverconstrainedError"))
        return t("cameraMissing");
    return t("cameraFailed", { detail: error && error.message ? error.message : String(error) });
}

// fromTap: started by the user's tap (Safari opens the camera in some states only then).
async function goLive(code, { fromTap = false } = {}) {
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
        if (mayNeedTap(error, fromTap)) {
            ui.code.value = code;
            showState(t("tapToStart"), "waiting");
            ui.connect.focus();
        } else {
            showState(cameraErrorText(error), "error");
        }
        return;
    }
    link.start(code, track, camera.stream);
}

async function switchCamera() {
    try {
        const track = await camera.switchFacing();
        showCamera();
        await link.replaceTrack(track, camera.stream);
    } catch (error) {
        showCamera();
        if (camera.track)
            await link.replaceTrack(camera.track, camera.stream).catch(() => {});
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

// iOS may keep the page in its back cache (pagehide, later pageshow with persisted) instead of
// firing visibilitychange: the call is paused there too, and resumed when the page returns.
window.addEventListener("pagehide", () => {
    resumeOnShow = wantLive || pausedByHiding;
    pausedByHiding = resumeOnShow;
    link.stop(EndReason.stopped, { quiet: true });
    stopCamera();
});

window.addEventListener("pageshow", (event) => {
    if (!event.persisted || !resumeOnShow)
        return;
    resumeOnShow = false;
    pausedByHiding = false;
    goLive(link.code);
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
    goLive(code, { fromTap: true });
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
    ui.code.value = rememberedCode();
    showState(t("idle"), "idle");
    ui.code.focus();
}

// For tests and support: what the page is doing, in one line.
window.vorkaPhone = {
    state: () => link.state,
    // "websocket" or "eventstream" once one has opened, else null.
    transport: () => transport.chosen,
    // A live call that is finding the relay again.
    rejoining: () => link.rejoining,
    text: () => ui.state.textContent,
    // Whether the sender's encodings are active (the PC pauses them while nobody sees it).
    sending: () => Boolean(link.sender) && link.sender.getParameters().encodings.every((encoding) => encoding.active !== false),
    // The size of the frames the encoder sends now (it may scale the camera down on a poor link).
    sentSize: async () => {
        const stats = link.peer ? await link.peer.getStats() : new Map();
        for (const report of stats.values()) {
            if (report.type === "outbound-rtp" && report.kind === "video")
                return { width: report.frameWidth || 0, height: report.frameHeight || 0 };
        }
        return { width: 0, height: 0 };
    },
    // What holds the sender back: its estimate of the bandwidth and its own reason.
    sendLimits: async () => {
        const stats = link.peer ? await link.peer.getStats() : new Map();
        const limits = { availableOutgoingBitrate: 0, targetBitrate: 0, qualityLimitationReason: "" };
        for (const report of stats.values()) {
            if (report.type === "candidate-pair" && report.nominated && report.availableOutgoingBitrate)
                limits.availableOutgoingBitrate = report.availableOutgoingBitrate;
            if (report.type === "outbound-rtp" && report.kind === "video") {
                limits.targetBitrate = report.targetBitrate || 0;
                limits.qualityLimitationReason = report.qualityLimitationReason || "";
            }
        }
        return limits;
    },
    // How the call's media goes: the selected pair's local candidate type ("host", "srflx",
    // "relay"), and for a relayed one the transport to the TURN server ("udp", "tcp", "tls").
    selectedPath: async () => {
        const stats = link.peer ? await link.peer.getStats() : new Map();
        let pairId = "";
        for (const report of stats.values())
            if (report.type === "transport" && report.selectedCandidatePairId)
                pairId = report.selectedCandidatePairId;
        const pair = stats.get(pairId);
        const local = pair ? stats.get(pair.localCandidateId) : null;
        return { localType: local ? local.candidateType : "", relayProtocol: (local && local.relayProtocol) || "" };
    },
    videoSize: () => {
        const track = camera.track;
        const settings = track ? track.getSettings() : {};
        return { width: settings.width || 0, height: settings.height || 0 };
    },
    language,
};
