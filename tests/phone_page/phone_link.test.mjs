// The phone page's protocol logic against a fake relay socket and a fake peer connection.
import assert from "node:assert/strict";
import { test } from "node:test";

import {
    EndReason,
    LinkState,
    MAX_RETRY_MS,
    PhoneLink,
    codeFromSearch,
    iceServersFrom,
    parseMessage,
    relayUrlFor,
    retryDelay,
} from "../../server/lib/phone/page/phone_link.mjs";
import { pickLanguage, textsFor } from "../../server/lib/phone/page/phone_texts.mjs";
import { FakeSocket, FakeTimers } from "./fakes.mjs";

class FakePeer {
    constructor() {
        this.remoteDescription = null;
        this.localDescription = null;
        this.added = [];
        this.closed = false;
        this.connectionState = "new";
        this.parameters = { encodings: [{}] };
        this.sender = {
            replaced: null,
            getParameters: () => structuredClone(this.parameters),
            setParameters: async (parameters) => {
                this.sender.setCalls = (this.sender.setCalls ?? 0) + 1;
                this.parameters = parameters;
            },
            replaceTrack: async (track) => {
                this.sender.replaced = track;
            },
        };
    }
    addTransceiver(track, init) {
        this.transceiver = { track, init };
        return { sender: this.sender };
    }
    async createOffer() {
        return { type: "offer", sdp: "v=0 offer" };
    }
    async setLocalDescription(description) {
        this.localDescription = description;
    }
    async setRemoteDescription(description) {
        this.remoteDescription = description;
    }
    async addIceCandidate(candidate) {
        if (candidate.candidate === "bad")
            throw new Error("bad candidate");
        this.added.push(candidate);
    }
    emitCandidate(candidate) {
        this.onicecandidate?.({ candidate });
    }
    setState(state) {
        this.connectionState = state;
        this.onconnectionstatechange?.();
    }
    close() {
        this.closed = true;
    }
}

const flush = () => new Promise((resolve) => setImmediate(resolve));

function makeLink() {
    const sockets = [];
    const peers = [];
    const states = [];
    const timers = new FakeTimers();
    const link = new PhoneLink({
        url: "wss://pc.local:8443/ws",
        openSocket: (url) => {
            const socket = new FakeSocket(url);
            sockets.push(socket);
            return socket;
        },
        createPeer: () => {
            const peer = new FakePeer();
            peers.push(peer);
            return peer;
        },
        onState: (state, detail) => states.push({ state, ...detail }),
        timers,
        random: () => 0,
    });
    const lastSocket = () => sockets[sockets.length - 1];
    const lastPeer = () => peers[peers.length - 1];
    return { link, sockets, peers, states, timers, lastSocket, lastPeer };
}

async function joinedLink() {
    const env = makeLink();
    env.link.start("483920", { kind: "video" }, { id: "stream" });
    env.lastSocket().open();
    env.lastSocket().receive({ type: "joined" });
    await flush();
    return env;
}

test("joins, offers the camera send-only and trickles candidates without the end marker", async () => {
    const { link, lastSocket, lastPeer } = await joinedLink();
    const socket = lastSocket();
    assert.deepEqual(socket.sent[0], { type: "join", code: "483920" });
    assert.deepEqual(socket.sent[1], { type: "offer", sdp: "v=0 offer", sdpType: "offer" });
    assert.equal(lastPeer().transceiver.init.direction, "sendonly");
    assert.equal(link.state, LinkState.negotiating);

    lastPeer().emitCandidate({ candidate: "candidate:1 1 UDP 1 127.0.0.1 5000 typ host", sdpMid: "0", sdpMLineIndex: 0 });
    lastPeer().emitCandidate(null);
    lastPeer().emitCandidate({ candidate: "", sdpMid: "0", sdpMLineIndex: 0 });
    assert.deepEqual(socket.sent.slice(2), [
        { type: "ice", candidate: { candidate: "candidate:1 1 UDP 1 127.0.0.1 5000 typ host", sdpMid: "0", sdpMLineIndex: 0 } },
    ]);
});

test("applies the answer once, queues early host candidates and survives a bad one", async () => {
    const { lastSocket, lastPeer } = await joinedLink();
    const socket = lastSocket();
    const peer = lastPeer();
    socket.receive({ type: "ice", candidate: { candidate: "early", sdpMid: "0", sdpMLineIndex: 0 } });
    socket.receive({ type: "ice", candidate: { candidate: "bad", sdpMid: "0", sdpMLineIndex: 0 } });
    assert.equal(peer.added.length, 0);
    socket.receive({ type: "answer", sdp: "v=0 answer", sdpType: "answer" });
    socket.receive({ type: "answer", sdp: "v=0 second", sdpType: "answer" });
    await flush();
    assert.deepEqual(peer.remoteDescription, { type: "answer", sdp: "v=0 answer" });
    socket.receive({ type: "ice", candidate: { candidate: "late", sdpMid: "0", sdpMLineIndex: 0 } });
    await flush();
    assert.deepEqual(peer.added.map((candidate) => candidate.candidate), ["early", "late"]);
    assert.equal(peer.parameters.degradationPreference, "maintain-framerate");
});

test("goes live on a connected peer", async () => {
    const { link, lastPeer } = await joinedLink();
    lastPeer().setState("connected");
    assert.equal(link.state, LinkState.live);
});

for (const [reason, expected] of [
    ["unknown_code", EndReason.unknownCode],
    ["session_full", EndReason.sessionFull],
    ["rate_limited", EndReason.rateLimited],
    ["invalid_json", EndReason.serverError],
]) {
    test(`a join refused with ${reason} ends without retrying`, () => {
        const { link, lastSocket, timers, states } = makeLink();
        link.start("111111", {}, null);
        lastSocket().open();
        lastSocket().receive({ type: "error", reason });
        assert.equal(link.state, LinkState.ended);
        assert.equal(states[states.length - 1].reason, expected);
        assert.equal(timers.pending.size, 0);
        assert.ok(lastSocket().closed);
    });
}

test("the host leaving (bye) ends the link and closes the relay connection", async () => {
    const { link, lastSocket, lastPeer, states, timers } = await joinedLink();
    lastSocket().receive({ type: "bye" });
    assert.equal(link.state, LinkState.ended);
    assert.equal(states[states.length - 1].reason, EndReason.hostLeft);
    assert.ok(lastPeer().closed);
    assert.ok(lastSocket().closed);
    assert.equal(timers.pending.size, 0);
});

test("a relay connection dropped before the call is up reconnects with growing delays and offers anew", async () => {
    const { link, sockets, peers, timers, lastSocket, lastPeer } = await joinedLink();
    lastPeer().setState("connecting");
    lastSocket().drop();
    assert.ok(peers[0].closed);
    assert.equal(link.state, LinkState.retrying);
    assert.deepEqual(timers.delays(), [1000]);

    // The relay is still down: the next attempts wait longer, up to the ceiling.
    const waits = [];
    for (let i = 0; i < 6; ++i) {
        timers.runAll();
        lastSocket().drop();
        waits.push(...timers.delays());
    }
    assert.deepEqual(waits, [2000, 4000, 8000, MAX_RETRY_MS, MAX_RETRY_MS, MAX_RETRY_MS]);

    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "joined" });
    await flush();
    assert.deepEqual(lastSocket().types(), ["join", "offer"]);
    assert.equal(sockets.length, 8);
    lastPeer().setState("connected");
    assert.equal(link.state, LinkState.live);

    // A later drop starts from the first delay again.
    lastSocket().drop();
    assert.deepEqual(timers.delays(), [1000]);
});

async function liveLink() {
    const env = await joinedLink();
    env.lastSocket().receive({ type: "answer", sdp: "v=0 answer", sdpType: "answer" });
    await flush();
    env.lastPeer().setState("connected");
    return env;
}

test("a live call outlives the relay: the link rejoins the same code and does not offer again", async () => {
    const { link, sockets, peers, timers, states, lastSocket } = await liveLink();
    const call = peers[0];
    const statesBefore = states.length;
    lastSocket().drop();
    assert.equal(call.closed, false);
    assert.equal(link.state, LinkState.live);
    assert.deepEqual(timers.delays(), [1000]);

    // The relay is still down; then it is back.
    timers.runAll();
    lastSocket().drop();
    assert.deepEqual(timers.delays(), [2000]);
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "joined" });
    await flush();
    assert.deepEqual(lastSocket().sent, [{ type: "join", code: "483920" }]);
    assert.equal(sockets.length, 3);
    assert.equal(peers.length, 1);
    assert.equal(call.closed, false);
    assert.equal(timers.pending.size, 0);
    // The page never left "live" and was never asked for a code.
    assert.deepEqual(states.slice(statesBefore), []);

    // Candidates of the running call go out through the new connection.
    call.emitCandidate({ candidate: "candidate:2 1 UDP 1 127.0.0.1 5001 typ host", sdpMid: "0", sdpMLineIndex: 0 });
    assert.deepEqual(lastSocket().types(), ["join", "ice"]);
});

for (const reason of ["unknown_code", "rate_limited"]) {
    test(`a rejoin refused with ${reason} during a live call is tried again later`, async () => {
        const { link, peers, timers, lastSocket } = await liveLink();
        lastSocket().drop();
        timers.runAll();
        // The PC has not got its code back from the restarted relay yet.
        const refused = lastSocket();
        refused.open();
        refused.receive({ type: "error", reason });
        assert.ok(refused.closed);
        assert.equal(link.state, LinkState.live);
        assert.deepEqual(timers.delays(), [2000]);
        timers.runAll();
        lastSocket().open();
        lastSocket().receive({ type: "joined" });
        await flush();
        assert.equal(peers.length, 1);
        assert.equal(peers[0].closed, false);
        assert.deepEqual(lastSocket().types(), ["join"]);
    });
}

test("a live call that ends after the PC took a new code asks for the new code", async () => {
    const { link, peers, timers, states, lastSocket } = await liveLink();
    lastSocket().drop();
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "error", reason: "unknown_code" });
    assert.equal(link.state, LinkState.live);
    // Only the failed call ends the picture; then the code turns out to be gone.
    peers[0].setState("failed");
    assert.ok(peers[0].closed);
    assert.equal(link.state, LinkState.retrying);
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "error", reason: "unknown_code" });
    assert.equal(link.state, LinkState.ended);
    assert.equal(states[states.length - 1].reason, EndReason.codeExpired);
});

test("after a reconnect an unknown code means the PC has a new code", async () => {
    const { link, lastSocket, timers, states } = await joinedLink();
    lastSocket().drop();
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "error", reason: "unknown_code" });
    assert.equal(link.state, LinkState.ended);
    assert.equal(states[states.length - 1].reason, EndReason.codeExpired);
});

const sending = (peer) => peer.parameters.encodings.map((encoding) => encoding.active ?? true);

test("the PC's pause stops the encoding and its resume starts it again, the call and camera going on", async () => {
    const { link, lastSocket, lastPeer } = await liveLink();
    const peer = lastPeer();
    lastSocket().receive({ type: "pause" });
    await flush();
    assert.deepEqual(sending(peer), [false]);
    assert.equal(peer.parameters.degradationPreference, "maintain-framerate");
    assert.equal(link.state, LinkState.live);
    assert.equal(peer.closed, false);
    lastSocket().receive({ type: "pause" }); // said twice: nothing more to do
    lastSocket().receive({ type: "resume" });
    await flush();
    assert.deepEqual(sending(peer), [true]);
    // Nothing went back to the PC: these requests have no answer.
    assert.deepEqual(lastSocket().types(), ["join", "offer"]);
});

test("a pause that comes before the answer holds the video from the start", async () => {
    const { lastSocket, lastPeer } = await joinedLink();
    lastSocket().receive({ type: "pause" });
    await flush();
    assert.equal(lastPeer().sender.setCalls ?? 0, 0);
    lastSocket().receive({ type: "answer", sdp: "v=0 answer", sdpType: "answer" });
    await flush();
    assert.deepEqual(sending(lastPeer()), [false]);
});

test("changes of the sender's parameters never overlap", async () => {
    const { lastSocket, lastPeer } = await liveLink();
    const peer = lastPeer();
    let running = 0;
    let overlapped = false;
    peer.sender.setParameters = async (parameters) => {
        overlapped ||= running > 0;
        ++running;
        await new Promise((resolve) => setImmediate(resolve));
        peer.parameters = parameters;
        --running;
    };
    for (const type of ["pause", "resume", "pause"])
        lastSocket().receive({ type });
    for (let i = 0; i < 6; ++i)
        await flush();
    assert.equal(overlapped, false);
    assert.deepEqual(sending(peer), [false]);
});

test("a pause outlives a rejoin during the call; a new call sends until the PC asks again", async () => {
    const { lastSocket, peers, timers } = await liveLink();
    lastSocket().receive({ type: "pause" });
    await flush();
    lastSocket().drop();
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "joined" });
    await flush();
    assert.deepEqual(sending(peers[0]), [false]);

    peers[0].setState("failed");
    timers.runAll();
    lastSocket().open();
    lastSocket().receive({ type: "joined" });
    lastSocket().receive({ type: "answer", sdp: "v=0 answer", sdpType: "answer" });
    await flush();
    assert.equal(peers.length, 2);
    assert.deepEqual(sending(peers[1]), [true]);
});

test("a failed peer connection starts over through the relay", async () => {
    const { link, sockets, lastPeer, timers } = await joinedLink();
    lastPeer().setState("failed");
    assert.ok(sockets[0].closed);
    assert.equal(link.state, LinkState.retrying);
    assert.equal(timers.pending.size, 1);
});

test("stopping says bye, closes everything and does not come back", async () => {
    const { link, lastSocket, lastPeer, timers } = await joinedLink();
    const socket = lastSocket();
    link.stop();
    assert.equal(socket.sent[socket.sent.length - 1].type, "bye");
    assert.ok(socket.closed && lastPeer().closed);
    socket.drop(); // a late close event from the old socket changes nothing
    assert.equal(link.state, LinkState.ended);
    assert.equal(timers.pending.size, 0);
});

test("a camera switch replaces the track on the running sender", async () => {
    const { link, lastPeer } = await joinedLink();
    const front = { kind: "video", label: "front" };
    await link.replaceTrack(front, null);
    assert.equal(lastPeer().sender.replaced, front);
});

test("frames that are not messages are ignored", async () => {
    const { link, lastSocket } = await joinedLink();
    for (const text of ["not json", "[]", "42", "null", '{"kind":"x"}', '{"type":7}'])
        lastSocket().receive(text);
    assert.equal(link.state, LinkState.negotiating);
    assert.equal(parseMessage('{"type":"joined"}').type, "joined");
    assert.equal(parseMessage("[]"), null);
});

test("code, relay address, delays and language helpers", () => {
    assert.equal(codeFromSearch("?code=012345"), "012345");
    assert.equal(codeFromSearch("?code=%20012345%20"), "012345");
    for (const search of ["", "?code=12345", "?code=1234567", "?code=12a456", "?other=123456"])
        assert.equal(codeFromSearch(search), "");
    assert.equal(relayUrlFor({ protocol: "https:", host: "192.168.1.5:8443" }), "wss://192.168.1.5:8443/ws");
    assert.equal(relayUrlFor({ protocol: "http:", host: "127.0.0.1:8080" }), "ws://127.0.0.1:8080/ws");
    assert.equal(retryDelay(0, () => 0), 1000);
    assert.equal(retryDelay(0, () => 1), 1200);
    assert.equal(retryDelay(50, () => 0), MAX_RETRY_MS);
    assert.equal(pickLanguage(["tr-TR", "en"]), "tr");
    assert.equal(pickLanguage(["en-US", "tr"]), "en");
    assert.equal(pickLanguage([]), "tr");
    assert.equal(textsFor("en")("retrying", { seconds: 4 }), "Connection lost. Retrying in 4 s...");
    assert.equal(textsFor("tr")("live"), "Canli");
});

test("the peer connection gets the ICE servers that came with joined, and nothing malformed", async () => {
    const given = [];
    const env = makeLink();
    const createPeer = env.link.createPeer;
    env.link.createPeer = (iceServers) => {
        given.push(iceServers);
        return createPeer(iceServers);
    };
    env.link.start("483920", { kind: "video" }, { id: "stream" });
    env.lastSocket().open();
    const turn = { urls: ["turn:turn.example:3478?transport=udp"], username: "1700000000:phone-1", credential: "c2VjcmV0" };
    env.lastSocket().receive({
        type: "joined",
        iceServers: [
            { urls: "stun:turn.example:3478" },
            turn,
            { urls: ["turn:turn.example:3478?transport=tcp"] }, // no credential
            { urls: ["https://example.org/"] },
            null,
            "stun:x",
        ],
    });
    await flush();
    assert.deepEqual(given[0], [{ urls: ["stun:turn.example:3478"] }, turn]);
    assert.deepEqual(iceServersFrom(undefined), []);
    assert.deepEqual(iceServersFrom({ urls: "stun:a" }), []);
});
