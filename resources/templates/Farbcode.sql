-- A Professional template database: colour-coded filing labels whose file number prints
-- one colour per character, with the name, the year and a barcode.
@include(common/schema.inc)
CREATE TABLE UserData (
  Aktennummer VARCHAR(10),
  Name VARCHAR(40),
  Vorname VARCHAR(40),
  Jahr VARCHAR(4),
  Abteilung VARCHAR(30)
);
@include(common/colors.inc)
-- The year's colour: the last two digits of "Jahr".
INSERT INTO colortable VALUES ('20', 16777215, 'Arial', 16, 1, 8388608, 0);
INSERT INTO colortable VALUES ('21', 0, 'Arial', 16, 1, 65535, 0);
INSERT INTO colortable VALUES ('22', 16777215, 'Arial', 16, 1, 32768, 0);
INSERT INTO colortable VALUES ('23', 16777215, 'Arial', 16, 1, 255, 0);
INSERT INTO colortable VALUES ('24', 0, 'Arial', 16, 1, 16776960, 0);
INSERT INTO colortable VALUES ('25', 16777215, 'Arial', 16, 1, 8388736, 0);
INSERT INTO colortable VALUES ('26', 0, 'Arial', 16, 1, 33023, 0);
INSERT INTO colortable VALUES ('27', 16777215, 'Arial', 16, 1, 4210752, 0);
INSERT INTO colortable VALUES ('28', 0, 'Arial', 16, 1, 12632256, 0);
INSERT INTO colortable VALUES ('29', 16777215, 'Arial', 16, 1, 16711680, 0);
INSERT INTO colortable VALUES ('30', 16777215, 'Arial', 16, 1, 8421376, 0);
INSERT INTO colortable VALUES ('31', 0, 'Arial', 16, 1, 65280, 0);
INSERT INTO colortable VALUES ('32', 16777215, 'Arial', 16, 1, 128, 0);
INSERT INTO colortable VALUES ('33', 0, 'Arial', 16, 1, 16711935, 0);
INSERT INTO colortable VALUES ('34', 16777215, 'Arial', 16, 1, 32896, 0);
INSERT INTO colortable VALUES ('35', 0, 'Arial', 16, 1, 12639424, 0);
INSERT INTO templates (Bezeichnung, MaxFields, "Top", "Left", "Right", Bottom, ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LTop, LLeft, LRight, LBottom, LMiddle, LHeight, LWidth, Design, LOrientation, DesignPro, GridFieldCount) VALUES ('Farbcode 70 x 36 (3 x 8)', 5, 4.5, 0, 0, 4.5, 3, 0, 8, 0, 297, 210, 0, 0, 0, 0, 0, 36, 70, @layout(layouts/standard-plain.txt), 'poLeft2Right', @layout(layouts/farbcode-70x36.txt), 0);
INSERT INTO templates (Bezeichnung, MaxFields, "Top", "Left", "Right", Bottom, ColCount, ColDist, RowCount, RowDist, PageHeight, PageWidth, LTop, LLeft, LRight, LBottom, LMiddle, LHeight, LWidth, Design, LOrientation, DesignPro, GridFieldCount) VALUES ('Farbcode Ordnerrücken 38 x 190 (5 x 1)', 5, 53.5, 10, 10, 53.5, 5, 0, 1, 0, 297, 210, 0, 0, 0, 0, 0, 190, 38, @layout(layouts/standard-spine.txt), 'poTop2Bottom', @layout(layouts/farbcode-spine.txt), 0);
