// Keeps a build of the game for visits without a network, and takes a newer one only whole. A
// build is the files that its build.json names with their SHA-256 sums: it is kept, in a cache of
// its own, only once every file fetched is that file. Each visit asks the server for build.json
// past every cache, so a newer build is found on any host, whatever its dates and tags say; kept
// whole, it is served from the next visit on, each page from one build alone, and the build served
// before goes then. A page that could not start from what was kept has it dropped, and the next
// visit is served from the server itself, past the browser's cache.
'use strict';

const SCOPE = new URL('./', self.location).href;
const BUILD_LIST = 'build.json';
// A cache for each build kept, by the build's name, and one that names the build that pages are
// served from and the whole one that they will be served from on the next visit.
const BUILD_CACHE = 'plimbs-clock-build-';
const STATE = 'plimbs-clock-builds';
const SERVED = 'served.json';
const NEXT = 'next.json';

async function named(which) {
    const list = await (await caches.open(STATE)).match(which);
    return list ? list.json() : null;
}

async function name(which, list) {
    const state = await caches.open(STATE);
    if (list) await state.put(which, new Response(JSON.stringify(list)));
    else await state.delete(which);
}

async function sha256(bytes) {
    const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(sum, byte => byte.toString(16).padStart(2, '0')).join('');
}

// A file of the build as it must be: the browser's copy if it is that file, checked with the
// server, else the server's own.
async function fetchWhole(file, sum) {
    for (const mode of ['no-cache', 'reload']) {
        const response = await fetch(file, { cache: mode });
        if (!response.ok) continue;
        const bytes = await response.arrayBuffer();
        if (await sha256(bytes) === sum) {
            const type = response.headers.get('Content-Type');
            return new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
        }
    }
    throw new Error(`${file} is not the file of this build`);
}

// Keeps the build whole, or fails. What an earlier try kept was checked as it was kept; the list
// goes in last, and a cache that holds it is whole.
async function keep(list) {
    const cache = await caches.open(BUILD_CACHE + list.build);
    if (await cache.match(BUILD_LIST)) return;
    for (const [file, sum] of Object.entries(list.files)) {
        if (!(await cache.match(file))) await cache.put(file, await fetchWhole(file, sum));
    }
    await cache.put(BUILD_LIST, new Response(JSON.stringify(list)));
}

// The build that the server serves now, kept to be served from the next visit on. Tells the pages
// when it is newer than the one they were served.
async function update() {
    const response = await fetch(BUILD_LIST, { cache: 'no-store' });
    if (!response.ok) return;
    const list = await response.json();
    const [served, next] = [await named(SERVED), await named(NEXT)];
    if (list.build === served?.build || list.build === next?.build) return;
    await keep(list);
    await name(NEXT, list);
    if (!served) return;
    // The pages open now are of the build served, or of none kept.
    for (const client of await self.clients.matchAll()) {
        client.postMessage({ kept: list.version });
    }
}

// At a visit's start: the build kept last is the one served from now on, and no other is kept.
async function takeNext() {
    const next = await named(NEXT);
    if (next) {
        await name(SERVED, next);
        await name(NEXT, null);
    }
    const served = await named(SERVED);
    for (const cache of await caches.keys()) {
        if (cache.startsWith(BUILD_CACHE) && cache !== BUILD_CACHE + served?.build) {
            await caches.delete(cache);
        }
    }
}

// A file the page asks for: from the build served, or from the server itself where none is kept,
// past the browser's cache, which may hold what a broken visit got.
async function respond(request, file) {
    const list = await named(SERVED);
    if (list && file in list.files) {
        const kept = await (await caches.open(BUILD_CACHE + list.build)).match(file);
        if (kept) return kept;
    }
    return fetch(request.url, { cache: 'reload' });
}

self.addEventListener('install', event => {
    // A build that cannot be kept now is kept on a later visit: the worker stays to do so.
    event.waitUntil(update().catch(() => {}).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', event => {
    const { request } = event;
    if (request.method !== 'GET' || !request.url.startsWith(SCOPE)) return;
    // The page is asked for by its folder's address as well as by its name.
    const path = new URL(request.url).pathname.slice(new URL(SCOPE).pathname.length);
    const file = path === '' ? 'index.html' : path;
    if (file === BUILD_LIST || file === 'service-worker.js') return;
    if (request.mode !== 'navigate') {
        event.respondWith(respond(request, file));
        return;
    }
    const taken = takeNext().catch(() => {});
    event.respondWith(taken.then(() => respond(request, file)));
    event.waitUntil(taken.then(update).catch(() => {}));
});

self.addEventListener('message', event => {
    if (event.data?.broken) {
        // The page could not start from what it was given: nothing kept is served again.
        event.waitUntil(name(SERVED, null).then(() => name(NEXT, null)).then(takeNext));
    } else if (event.data?.asks) {
        // A page that opened before a newer build than its own was kept learns of it here.
        event.waitUntil(named(NEXT).then(next => {
            if (next && next.build !== event.data.asks) event.source.postMessage({ kept: next.version });
        }));
    }
});
