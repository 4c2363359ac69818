// A region of the page shown as a modal dialog, and closed again.
function ShowModalRegion(options) {
    var region = $('#' + options.htmlname);
    region.css({ visibility: 'visible', left: '0px' });
    BootstrapDialog.show({
        title: options.title,
        animate: false,
        closable: !!options.closable,
        attachedto: options.htmlname,
        message: region,
        buttons: [],
        onhide: function () {
            // The element by its id: an answer may have rendered the region
            // again while the dialog was open.
            var current = $('#' + options.htmlname);
            current.appendTo(document.documentElement);
            current.css({ visibility: 'hidden', left: '-1000px' });
        },
        onhidden: function (dialogRef) {
            if (typeof options.onhidden === 'function')
                options.onhidden(dialogRef);
        },
        onshown: function (dialogRef) {
            var dialog = dialogRef.getModalDialog();
            dialog.css('width', '');
            if (options.width && options.width > 0)
                dialog.css('width', options.width);
            var body = dialogRef.getModalBody().find('.bootstrap-dialog-message');
            body.height(region.height());
            region.css({ left: ((body.outerWidth() - region.outerWidth()) / 2 + 20) + 'px', top: '5px' });
            if (options.focuselement && options.focuselement !== '') {
                setTimeout(function () {
                    $('#' + options.focuselement).focus().select();
                }, 100);
            }
        }
    });
}

function CloseModalRegion(RegionName) {
    $.each(BootstrapDialog.dialogs, function (id, dialog) {
        if (dialog.options.attachedto === RegionName && dialog.isOpened())
            dialog.close();
    });
}
