// The page runtime: calls to the server with the session's token, the
// answers' control updates and scripts, the lock while a call runs.
(function ($) {
    var lockDepth = 0;

    function token() {
        return $('meta[name="nkweb-token"]').attr('content') || '';
    }
    // The keep-alive carries it too.
    window.nkWebToken = token;

    function showLock() {
        lockDepth++;
        if (!$('#NKWEB_LOCK').length)
            $('<div id="NKWEB_LOCK"></div>').css({ position: 'fixed', left: 0, top: 0, right: 0, bottom: 0, 'z-index': 20000, cursor: 'wait' }).appendTo(document.body);
    }

    window.ReleaseLock = function () {
        lockDepth = 0;
        $('#NKWEB_LOCK').remove();
    };

    // A region shown as a dialog lies outside the form: its inputs still belong to the page.
    function adoptOutsideInputs() {
        $(':input[name]').not('#NKWEB_FORM :input').not('[form]').attr('form', 'NKWEB_FORM');
    }

    function pageValues() {
        adoptOutsideInputs();
        return $('#NKWEB_FORM').serialize();
    }

    // An input keeps its element (and what scripts bound to it, a button
    // beside it, a mask, a picker): only its value and state change.
    function sameInput(element, fresh) {
        return element.is('input') && fresh.is('input') && element.attr('type') === fresh.attr('type');
    }

    function updateInput(element, fresh) {
        element.val(fresh.val());
        element.prop('disabled', fresh.prop('disabled'));
        element.prop('readonly', fresh.prop('readonly'));
        $.each(['placeholder', 'checkeditems', 'autocomplete'], function (i, name) {
            var value = fresh.attr(name);
            if (value === undefined)
                element.removeAttr(name);
            else
                element.attr(name, value);
        });
        element[0].style.visibility = fresh[0].style.visibility;
    }

    // What a plug-in wrapped around a kept input (a button's, a picker's
    // span) goes with it: the wrappers the fresh drawing does not know.
    function withWrappers(kept, element, fresh) {
        var outer = kept;
        for (var parent = outer.parent(); parent.length && !parent.is(element); parent = outer.parent()) {
            var id = parent.attr('id');
            if (id && fresh.find('[id="' + id + '"]').length)
                break;
            outer = parent;
        }
        return outer;
    }

    // A region drawn again keeps the edits inside it the same way.
    function updateElement(element, html) {
        var fresh = $(html);
        if (sameInput(element, fresh)) {
            updateInput(element, fresh);
            return;
        }
        fresh.find('input[id]').not(':button').each(function () {
            var input = $(this);
            var kept = element.find('input').filter(function () { return this.id === input.attr('id'); });
            if (kept.length !== 1 || !sameInput(kept, input))
                return;
            updateInput(kept, input);
            input.replaceWith(withWrappers(kept, element, fresh));
        });
        element.replaceWith(fresh);
    }

    function applyAnswer(answer) {
        if (answer.location) {
            window.location.href = answer.location;
            return;
        }
        $.each(answer.updates || [], function (i, update) {
            updateElement($('#' + update.id), update.html);
        });
        $.each(answer.hidden || {}, function (name, value) {
            $('#HIDDEN_' + name).val(value);
        });
        $.each(answer.scripts || [], function (i, script) {
            $.globalEval(script);
        });
    }

    // Calls go one after another: each is sent once the answer before it is
    // applied, so an older answer never overwrites what a newer one drew, and
    // each carries the page's values as the answers before it left them.
    var lastCall = $.when();

    // Runs the named callback of the page on the server; `params` is a text
    // of "&name=value" pairs.
    window.executeAjaxEvent = function (params, sender, name, lock, callback, async) {
        if (lock)
            showLock();
        var result = $.Deferred();
        var send = function () {
            // the next call waits for this answer only, not for what applying it does
            var answered = $.Deferred();
            var data = 'nkweb_callback=' + encodeURIComponent(name) + '&' + pageValues() + (params || '') +
                '&PAGEWIDTH=' + $(document).innerWidth() + '&PAGEHEIGHT=' + $(document).innerHeight();
            $.ajax({
                url: '/$/callback', type: 'POST', data: data, dataType: 'json',
                headers: { 'X-NkWeb-Token': token() }
            }).always(answered.resolve).done(function (answer) {
                applyAnswer(answer);
                if (typeof callback === 'function')
                    callback(answer);
            }).fail(function (xhr) {
                if (xhr.status === 403 || xhr.status === 410)
                    window.location.href = '/$/SessionTimeout.html';
            }).always(function () {
                if (lock)
                    window.ReleaseLock();
            }).done(function () {
                result.resolveWith(this, arguments);
            }).fail(function () {
                result.rejectWith(this, arguments);
            });
            return answered.promise();
        };
        lastCall = lastCall.then(send, send);
        return result.promise();
    };

    // Posts the whole page for the control `name`, after a question when
    // `confirmText` is given.
    window.SubmitClickConfirm = function (name, param, doValidation, confirmText) {
        if (confirmText && !window.confirm(confirmText))
            return false;
        adoptOutsideInputs();
        var form = $('#NKWEB_FORM');
        form.find('input[name=nkweb_action]').val(name);
        form.find('input[name=nkweb_actionparam]').val(param);
        form.trigger('submit');
        return true;
    };
}(jQuery));
