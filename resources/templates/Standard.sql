-- The Standard template database: up to five text fields per label, a middle strip with
-- the fields mirrored beyond it, and signature fields.
@include(common/schema.inc)
CREATE TABLE UserData (
  Aktennummer VARCHAR(10),
  Name VARCHAR(40),
  Vorname VARCHAR(40),
  Jahr VARCHAR(4),
  Bemerkung VARCHAR(60)
);
@include(common/colors.inc)
INSERT INTO templates (Bezeichnung, MaxFields, "Top", "Left", "Right", Bottom, ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LTop, LLeft, LRight, LBottom, LMiddle, LHeight, LWidth, Design, LOrientation, DesignPro, GridFieldCount) VALUES ('Etiketten 70 x 36 (3 x 8)', 5, 4.5, 0, 0, 4.5, 3, 0, 8, 0, 297, 210, 2, 2, 2, 2, 0, 36, 70, @layout(layouts/standard-plain.txt), 'poLeft2Right', X'', 0);
INSERT INTO templates (Bezeichnung, MaxFields, "Top", "Left", "Right", Bottom, ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LTop, LLeft, LRight, LBottom, LMiddle, LHeight, LWidth, Design, LOrientation, DesignPro, GridFieldCount) VALUES ('Ordnerrücken 38 x 190 (5 x 1)', 5, 53.5, 10, 10, 53.5, 5, 0, 1, 0, 297, 210, 3, 2, 2, 3, 0, 190, 38, @layout(layouts/standard-spine.txt), 'poTop2Bottom', X'', 0);
INSERT INTO templates (Bezeichnung, MaxFields, "Top", "Left", "Right", Bottom, ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LTop, LLeft, LRight, LBottom, LMiddle, LHeight, LWidth, Design, LOrientation, DesignPro, GridFieldCount) VALUES ('Registerschild 105 x 48 (2 x 6)', 5, 4.5, 0, 0, 4.5, 2, 0, 6, 0, 297, 210, 1, 3, 3, 1, 10, 48, 105, @layout(layouts/standard-register.txt), 'poLeft2Right', X'', 0);
