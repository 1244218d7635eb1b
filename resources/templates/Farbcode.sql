-- A Professional template database: colour-coded filing labels whose file number prints
-- one colour per character, with the name, the year and a barcode.
CREATE TABLE templates (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Bezeichnung VARCHAR(50) NOT NULL,
  MaxFields INTEGER,
  "Top" DOUBLE,
  "Left" DOUBLE,
  "Right" DOUBLE,
  Bottom DOUBLE,
  ColCount INTEGER,
  ColDist DOUBLE,
  RowCount INTEGER,
  RowDist DOUBLE,
  PageHeight INTEGER,
  PageWidth INTEGER,
  LTop DOUBLE,
  LLeft DOUBLE,
  LRight DOUBLE,
  LBottom DOUBLE,
  LMiddle DOUBLE,
  LHeight DOUBLE,
  LWidth DOUBLE,
  Design BLOB,
  LOrientation VARCHAR(20),
  DesignPro BLOB,
  GridFieldCount INTEGER,
  GridLayout BLOB
);
CREATE TABLE colortable (
  "CHAR" VARCHAR(50),
  FontColor BIGINT,
  FontName VARCHAR(50),
  FontSize INTEGER,
  FontStyle INTEGER,
  BackColor BIGINT,
  FontOutline BOOLEAN
);
CREATE TABLE UserData (
  Aktennummer VARCHAR(10),
  Name VARCHAR(40),
  Vorname VARCHAR(40),
  Jahr VARCHAR(4),
  Abteilung VARCHAR(30)
);
INSERT INTO colortable VALUES ('0', 16777215, 'Arial', 14, 1, 224, 0);
INSERT INTO colortable VALUES ('1', 0, 'Arial', 14, 1, 57599, 0);
INSERT INTO colortable VALUES ('2', 16777215, 'Arial', 14, 1, 8396800, 0);
INSERT INTO colortable VALUES ('3', 0, 'Arial', 14, 1, 33023, 0);
INSERT INTO colortable VALUES ('4', 16777215, 'Arial', 14, 1, 8388736, 0);
INSERT INTO colortable VALUES ('5', 16777215, 'Arial', 14, 1, 2113664, 0);
INSERT INTO colortable VALUES ('6', 0, 'Arial', 14, 1, 16760960, 0);
INSERT INTO colortable VALUES ('7', 0, 'Arial', 14, 1, 12615935, 0);
INSERT INTO colortable VALUES ('8', 16777215, 'Arial', 14, 1, 32768, 0);
INSERT INTO colortable VALUES ('9', 16777215, 'Arial', 14, 1, 8421504, 0);
INSERT INTO colortable VALUES ('A', 16777215, 'Arial', 14, 1, 224, 0);
INSERT INTO colortable VALUES ('B', 0, 'Arial', 14, 1, 33023, 0);
INSERT INTO colortable VALUES ('C', 0, 'Arial', 14, 1, 57599, 0);
INSERT INTO colortable VALUES ('D', 0, 'Arial', 14, 1, 49280, 0);
INSERT INTO colortable VALUES ('E', 16777215, 'Arial', 14, 1, 32768, 0);
INSERT INTO colortable VALUES ('F', 16777215, 'Arial', 14, 1, 10526720, 0);
INSERT INTO colortable VALUES ('G', 0, 'Arial', 14, 1, 16760960, 0);
INSERT INTO colortable VALUES ('H', 16777215, 'Arial', 14, 1, 8396800, 0);
INSERT INTO colortable VALUES ('I', 16777215, 'Arial', 14, 1, 8388736, 0);
INSERT INTO colortable VALUES ('J', 0, 'Arial', 14, 1, 12615935, 0);
INSERT INTO colortable VALUES ('K', 16777215, 'Arial', 14, 1, 2113664, 0);
INSERT INTO colortable VALUES ('L', 16777215, 'Arial', 14, 1, 8421504, 0);
INSERT INTO colortable VALUES ('M', 16777215, 'Arial', 14, 1, 0, 0);
INSERT INTO colortable VALUES ('N', 16777215, 'Arial', 14, 1, 224, 1);
INSERT INTO colortable VALUES ('O', 0, 'Arial', 14, 1, 33023, 1);
INSERT INTO colortable VALUES ('P', 0, 'Arial', 14, 1, 57599, 1);
INSERT INTO colortable VALUES ('Q', 0, 'Arial', 14, 1, 49280, 1);
INSERT INTO colortable VALUES ('R', 16777215, 'Arial', 14, 1, 32768, 1);
INSERT INTO colortable VALUES ('S', 16777215, 'Arial', 14, 1, 10526720, 1);
INSERT INTO colortable VALUES ('T', 0, 'Arial', 14, 1, 16760960, 1);
INSERT INTO colortable VALUES ('U', 16777215, 'Arial', 14, 1, 8396800, 1);
INSERT INTO colortable VALUES ('V', 16777215, 'Arial', 14, 1, 8388736, 1);
INSERT INTO colortable VALUES ('W', 0, 'Arial', 14, 1, 12615935, 1);
INSERT INTO colortable VALUES ('X', 16777215, 'Arial', 14, 1, 2113664, 1);
INSERT INTO colortable VALUES ('Y', 16777215, 'Arial', 14, 1, 8421504, 1);
INSERT INTO colortable VALUES ('Z', 16777215, 'Arial', 14, 1, 0, 1);
INSERT INTO colortable VALUES ('Ä', 16777215, 'Arial', 14, 1, 224, 0);
INSERT INTO colortable VALUES ('Ö', 0, 'Arial', 14, 1, 16760960, 0);
INSERT INTO colortable VALUES ('Ü', 16777215, 'Arial', 14, 1, 8421504, 0);
INSERT INTO colortable VALUES ('SCH', 16777215, 'Arial', 14, 1, 4210688, 0);
INSERT INTO colortable VALUES ('ST', 16777215, 'Arial', 14, 1, 16448, 0);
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
