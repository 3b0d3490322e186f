-- What version 2 changed in the tables of the schema of version 1 (pg_schema_v1.sql), as
-- pg_dump --schema-only gives it of a schema that version made: the rows' hashes and the items
-- tables. Its view of blanks had the columns of version 1's, which a later migration makes anew.
SET search_path = '';
ALTER TABLE psytests.leary ADD COLUMN row_hash bigint;
ALTER TABLE psytests.luscher ADD COLUMN row_hash bigint;
ALTER TABLE psytests.vt3 ADD COLUMN row_hash bigint;
ALTER TABLE psytests.yampolsky ADD COLUMN row_hash bigint;
CREATE TABLE psytests.leary_items (
    folder text NOT NULL,
    blank_id text NOT NULL,
    item integer NOT NULL,
    answer text,
    ms integer,
    changes integer,
    paused integer
);
ALTER TABLE ONLY psytests.leary_items
    ADD CONSTRAINT leary_items_pkey PRIMARY KEY (folder, blank_id, item);
CREATE TABLE psytests.luscher_items (
    folder text NOT NULL,
    blank_id text NOT NULL,
    item integer NOT NULL,
    answer text,
    ms integer,
    changes integer,
    paused integer
);
ALTER TABLE ONLY psytests.luscher_items
    ADD CONSTRAINT luscher_items_pkey PRIMARY KEY (folder, blank_id, item);
CREATE TABLE psytests.vt3_items (
    folder text NOT NULL,
    blank_id text NOT NULL,
    item integer NOT NULL,
    answer text,
    ms integer,
    changes integer,
    paused integer
);
ALTER TABLE ONLY psytests.vt3_items
    ADD CONSTRAINT vt3_items_pkey PRIMARY KEY (folder, blank_id, item);
CREATE TABLE psytests.yampolsky_items (
    folder text NOT NULL,
    blank_id text NOT NULL,
    item integer NOT NULL,
    answer text,
    ms integer,
    changes integer,
    paused integer
);
ALTER TABLE ONLY psytests.yampolsky_items
    ADD CONSTRAINT yampolsky_items_pkey PRIMARY KEY (folder, blank_id, item);
