// $.browser.mobile: true on a phone or tablet browser.
(function ($) {
    var agent = navigator.userAgent || navigator.vendor || window.opera || '';
    $.browser = $.browser || {};
    $.browser.mobile = /android|iphone|ipad|ipod|mobile|blackberry|iemobile|opera mini|windows phone|kindle|silk/i.test(agent);
}(jQuery));
