// $.fn.selection: the selected text of an input, or a new selection in it.
(function ($) {
    $.fn.selection = function (start, end) {
        var element = this[0];
        if (!element)
            return '';
        if (start === undefined)
            return element.value.substring(element.selectionStart, element.selectionEnd);
        element.setSelectionRange(start, end === undefined ? start : end);
        return this;
    };
}(jQuery));
