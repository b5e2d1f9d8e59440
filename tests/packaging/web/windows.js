// The game's shown windows in the page, for the browser drivers: Qt's windows lie in a shadow root
// of the page's screen element; each carries its title and a canvas that shows its contents. Each
// window is numbered once, when it is first seen. A function body: its value is returned.
const root = document.querySelector('#screen > div')?.shadowRoot;
window.plimbsWindows ??= 0;
return root ? Array.from(root.querySelectorAll('.qt-window')).map(element => {
    element.dataset.plimbsId ??= String(++window.plimbsWindows);
    const box = element.querySelector('canvas.qt-window-content').getBoundingClientRect();
    const style = getComputedStyle(element);
    return {id: element.dataset.plimbsId,
            title: element.querySelector('.window-name')?.textContent ?? '',
            shown: box.width > 0 && style.visibility !== 'hidden' && style.display !== 'none',
            x: box.x, y: box.y, width: box.width, height: box.height};
}).filter(found => found.shown) : [];
