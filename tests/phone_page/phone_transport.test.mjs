// The page's choice of relay transport (WebSocket first, then the event stream with POSTs) with
// fake browser objects, alone and under PhoneLink.
import assert from "node:assert/strict";
import { test } from "node:test";

import { LinkState, PhoneLink } from "../../server/lib/phone/page/phone_link.mjs";
import { EventStreamSocket, FALLBACK_MS, RelayTransport, Transport, relayUrlsFor } from "../../server/lib/phone/page/phone_transport.mjs";
import { FakeSocket, FakeTimers } from "./fakes.mjs";

class FakeEventSource {
    constructor(url) {
        this.url = url;
        this.listeners = new Map();
        this.closed = false;
    }
    addEventListener(name, listener) {
        this.listeners.set(name, listener);
    }
    hello(token = "T".repeat(44)) {
        this.listeners.get("token")?.({ data: token });
    }
    receive(message) {
        this.onmessage?.({ data: JSON.stringify(message) });
    }
    drop() {
        this.onerror?.(); // a browser would reopen the stream by itself unless it is closed now
    }
    close() {
        this.closed = true;
    }
}

// POSTs that stay in flight until the test answers them, so their order can be checked.
class FakePoster {
    constructor() {
        this.requests = [];
    }
    post = (url, token, text) =>
        new Promise((resolve, reject) => {
            this.requests.push({ url, token, message: JSON.parse(text), resolve, reject });
        });
    async answer(status = 202) {
        const request = this.requests.find((candidate) => !candidate.done);
        request.done = true;
        request.resolve(status);
        await flush();
        return request;
    }
    async answerAll(status = 202) {
        while (this.requests.some((request) => !request.done))
            await this.answer(status);
    }
    types() {
        return this.requests.map((request) => request.message.type);
    }
}

const flush = () => new Promise((resolve) => setImmediate(resolve));
const urls = relayUrlsFor({ protocol: "https:", host: "192.168.1.5:8443" });

function makeTransport() {
    const webSockets = [];
    const sources = [];
    const timers = new FakeTimers();
    const poster = new FakePoster();
    const transport = new RelayTransport({
        urls,
        makeWebSocket: (url) => {
            webSockets.push(new FakeSocket(url));
            return webSockets[webSockets.length - 1];
        },
        makeEventSource: (url) => {
            sources.push(new FakeEventSource(url));
            return sources[sources.length - 1];
        },
        post: poster.post,
        timers,
    });
    return { transport, webSockets, sources, timers, poster };
}

function watch(socket) {
    const events = [];
    socket.onopen = () => events.push("open");
    socket.onmessage = (event) => events.push(JSON.parse(event.data).type);
    socket.onclose = () => events.push("close");
    return events;
}

test("the relay's addresses follow the page", () => {
    assert.deepEqual(urls, {
        webSocket: "wss://192.168.1.5:8443/ws",
        events: "https://192.168.1.5:8443/relay/events",
        send: "https://192.168.1.5:8443/relay/send",
    });
    assert.equal(relayUrlsFor({ protocol: "http:", host: "127.0.0.1:8080" }).webSocket, "ws://127.0.0.1:8080/ws");
});

test("a WebSocket that opens is kept, and the event stream is never tried", () => {
    const { transport, webSockets, sources, timers } = makeTransport();
    const socket = transport.open();
    const events = watch(socket);
    assert.deepEqual(timers.delays(), [FALLBACK_MS]);
    assert.ok(FALLBACK_MS <= 3000);
    webSockets[0].open();
    assert.equal(socket.readyState, 1);
    assert.equal(transport.chosen, Transport.webSocket);
    assert.equal(timers.pending.size, 0);
    webSockets[0].receive({ type: "joined" });
    webSockets[0].drop(); // a later drop is a closed connection, not a reason to switch
    assert.deepEqual(events, ["open", "joined", "close"]);
    const next = transport.open();
    assert.equal(next, webSockets[1]);
    assert.equal(sources.length, 0);
});

for (const [how, failWebSocket] of [
    ["fails to open", ({ webSockets }) => webSockets[0].drop()],
    ["does not open in time", ({ timers }) => timers.runAll()],
]) {
    test(`a WebSocket that ${how} gives way to the event stream, for good`, async () => {
        const env = makeTransport();
        const { transport, webSockets, sources, poster } = env;
        const socket = transport.open();
        const events = watch(socket);
        failWebSocket(env);
        assert.ok(webSockets[0].closed || webSockets[0].readyState === 3);
        assert.equal(sources.length, 1);
        assert.equal(sources[0].url, urls.events);
        assert.equal(socket.readyState, 0);
        sources[0].hello("A".repeat(44));
        assert.equal(socket.readyState, 1);
        assert.equal(transport.chosen, Transport.eventStream);
        socket.send(JSON.stringify({ type: "join", code: "483920" }));
        await flush();
        assert.deepEqual(poster.requests.map(({ url, token }) => [url, token]), [[urls.send, "A".repeat(44)]]);
        sources[0].receive({ type: "joined" });
        assert.deepEqual(events, ["open", "joined"]);
        // A late event from the abandoned WebSocket changes nothing.
        webSockets[0].onopen?.();
        assert.equal(transport.chosen, Transport.eventStream);

        // From now on the page goes straight to the event stream.
        transport.open();
        assert.equal(webSockets.length, 1);
        assert.equal(sources.length, 2);
    });
}

test("when neither transport opens, the connection closes and the next one probes again", () => {
    const { transport, webSockets, sources } = makeTransport();
    const socket = transport.open();
    const events = watch(socket);
    webSockets[0].drop();
    sources[0].drop();
    assert.deepEqual(events, ["close"]);
    assert.equal(socket.readyState, 3);
    assert.ok(sources[0].closed);
    assert.equal(transport.chosen, null);
    transport.open();
    assert.equal(webSockets.length, 2);
});

test("messages go up one POST at a time, in order", async () => {
    const { transport, webSockets, sources, poster } = makeTransport();
    const socket = transport.open();
    webSockets[0].drop();
    sources[0].hello();
    for (const type of ["offer", "ice", "ice"])
        socket.send(JSON.stringify({ type }));
    await flush();
    assert.equal(poster.requests.length, 1);
    await poster.answer();
    assert.equal(poster.requests.length, 2);
    await poster.answer(413); // one refused message does not end the link
    await poster.answer();
    assert.deepEqual(poster.types(), ["offer", "ice", "ice"]);
    assert.equal(socket.readyState, 1);
});

for (const [how, end] of [
    ["a dropped stream", async ({ sources }) => sources[0].drop()],
    ["a refused token", async ({ socket, poster }) => {
        socket.send('{"type":"ice"}');
        await flush();
        await poster.answer(401);
    }],
    ["a failed request", async ({ socket, poster }) => {
        socket.send('{"type":"ice"}');
        await flush();
        poster.requests[0].reject(new TypeError("network"));
        await flush();
    }],
]) {
    test(`${how} closes the connection and stops the browser from reopening the stream`, async () => {
        const env = makeTransport();
        const socket = env.transport.open();
        env.webSockets[0].drop();
        env.sources[0].hello();
        const events = watch(socket);
        await end({ ...env, socket });
        assert.deepEqual(events, ["close"]);
        assert.ok(env.sources[0].closed);
        assert.equal(socket.readyState, 3);
    });
}

test("closing lets a last message out before the stream ends", async () => {
    const poster = new FakePoster();
    const source = new FakeEventSource(urls.events);
    const socket = new EventStreamSocket({ urls, makeEventSource: () => source, post: poster.post });
    source.hello();
    socket.send('{"type":"bye"}');
    socket.close();
    socket.send('{"type":"ice"}'); // after close: dropped
    assert.equal(source.closed, false);
    await poster.answer();
    assert.deepEqual(poster.types(), ["bye"]);
    assert.ok(source.closed);
});

test("PhoneLink pairs and offers over the fallback, and reconnects on it", async () => {
    const { transport, webSockets, sources, poster, timers } = makeTransport();
    const link = new PhoneLink({
        url: urls.webSocket,
        openSocket: () => transport.open(),
        createPeer: () => ({
            addTransceiver: () => ({ sender: {} }),
            createOffer: async () => ({ type: "offer", sdp: "v=0" }),
            setLocalDescription: async function (description) {
                this.localDescription = description;
            },
            close() {},
        }),
        timers,
        random: () => 0,
    });
    link.start("483920", { kind: "video" }, null);
    webSockets[0].drop();
    sources[0].hello();
    assert.equal(link.state, LinkState.joining);
    sources[0].receive({ type: "joined" });
    await flush();
    await poster.answerAll();
    assert.deepEqual(poster.types(), ["join", "offer"]);
    assert.equal(link.state, LinkState.negotiating);

    sources[0].drop();
    assert.equal(link.state, LinkState.retrying);
    timers.runAll();
    assert.equal(webSockets.length, 1); // no second try of the WebSocket
    assert.equal(sources.length, 2);
    sources[1].hello("B".repeat(44));
    await poster.answerAll();
    assert.equal(poster.requests[poster.requests.length - 1].token, "B".repeat(44));
});
