
module.exports(jQuery);
}({ exports: {} }, window));
