// Records what the page leaves uncaught, errors and rejected promises, for the browser drivers'
// errors command; run before the page's own scripts.
window.plimbsErrors = [];
window.addEventListener('error', event => window.plimbsErrors.push(String(event.message)));
window.addEventListener('unhandledrejection',
                        event => window.plimbsErrors.push(String(event.reason?.message ?? event.reason)));
