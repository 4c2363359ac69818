// The touch events come as a CommonJS module: given a module object and the
// window as its global, then run on the page's jQuery.
(function (module, global) {
